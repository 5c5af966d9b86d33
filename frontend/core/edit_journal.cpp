// The journal's file form and its replay. A file starts with a magic line,
// then records, each "KIND SIZE SUM\n" followed by SIZE bytes and "\n"; SUM
// (16 hex digits) is the hash of those bytes. The first record is the header
// ('H'). Inside a record, a number is decimal digits ended by ' ' and a text
// is its length as a number followed by its bytes, so blocks keep every byte.
// An edit is 'E', or 'C' when its inserted blocks repeat: then each change's
// blocks are a count of runs, each run a count and the text it repeats.
#include "edit_journal.h"

#include "file_error.h"
#include "utf8_paths.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace quillory {

namespace {

constexpr std::string_view kMagic = "quillory edit journal 1\n";
constexpr std::size_t kSumDigits = 16;
// The longest first line of a record: kind, size and sum with their spaces.
constexpr std::size_t kMaxFrameLine = 64;

std::uint64_t Rotate(std::uint64_t value, int bits)
{
    return (value << bits) | (value >> (64 - bits));
}

// A word at a time: the journal's sums and the fingerprint of a 1 GB table
// are read at memory speed. Not a defence against a forged file.
std::uint64_t Hash(std::string_view bytes, std::uint64_t seed)
{
    constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
    constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
    std::uint64_t hash = seed ^ (bytes.size() * kPrime1);
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + at, 8);
        hash = Rotate(hash ^ (word * kPrime2), 31) * kPrime1;
    }
    for (; at < bytes.size(); ++at)
        hash = Rotate(hash ^ (std::uint64_t(static_cast<unsigned char>(bytes[at])) * kPrime1), 23) * kPrime2;
    hash ^= hash >> 33;
    hash *= kPrime2;
    hash ^= hash >> 29;
    return hash;
}

void PutNumber(std::string& out, std::uint64_t value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
    out += ' ';
}

void PutText(std::string& out, std::string_view text)
{
    PutNumber(out, text.size());
    out += text;
}

void PutRecord(std::string& out, char kind, std::string_view payload)
{
    out += kind;
    out += ' ';
    PutNumber(out, payload.size());
    char sum[kSumDigits + 1];
    const auto end = std::to_chars(sum, sum + kSumDigits, Hash(payload, 0), 16).ptr;
    out.append(kSumDigits - std::size_t(end - sum), '0');
    out.append(sum, end);
    out += '\n';
    out += payload;
    out += '\n';
}

// Reads a record's payload; every read is checked against what is left.
class PayloadReader {
public:
    explicit PayloadReader(std::string_view bytes) : rest_(bytes) {}

    bool Number(std::uint64_t& value)
    {
        const auto result = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value);
        if (result.ec != std::errc() || result.ptr == rest_.data() + rest_.size() || *result.ptr != ' ')
            return false;
        rest_.remove_prefix(std::size_t(result.ptr - rest_.data()) + 1);
        return true;
    }
    bool Int(int& value)
    {
        std::uint64_t number = 0;
        if (!Number(number) || number > std::uint64_t(INT32_MAX))
            return false;
        value = int(number);
        return true;
    }
    bool Text(std::string& text)
    {
        std::uint64_t size = 0;
        if (!Number(size) || size > rest_.size())
            return false;
        text.assign(rest_.data(), std::size_t(size));
        rest_.remove_prefix(std::size_t(size));
        return true;
    }
    bool AtEnd() const { return rest_.empty(); }
    std::size_t Left() const { return rest_.size(); }

private:
    std::string_view rest_;
};

bool ReadHeader(std::string_view payload, JournalHeader& header)
{
    PayloadReader reader(payload);
    std::uint64_t plain = 0;
    if (!reader.Text(header.path) || !reader.Text(header.chronicle_dir) || !reader.Number(plain) || plain > 1 ||
        !reader.Number(header.fingerprint) || !reader.Number(header.size) || !reader.AtEnd())
        return false;
    header.plain_loaded = plain == 1;
    return true;
}

// `inserted` texts one after another.
bool ReadTexts(PayloadReader& reader, int inserted, BlockList& blocks)
{
    if (std::size_t(inserted) > reader.Left())
        return false;
    blocks.reserve(std::size_t(inserted));
    BlockPacker packer;
    std::string text;
    for (int i = 0; i < inserted; ++i) {
        if (!reader.Text(text))
            return false;
        blocks.push_back(packer.Add(text));
    }
    return true;
}

// `inserted` blocks as a count of runs, each a count and the text it repeats.
bool ReadRuns(PayloadReader& reader, int inserted, BlockList& blocks)
{
    int runs = 0;
    if (!reader.Int(runs) || runs < 1 || runs > inserted || std::size_t(runs) > reader.Left())
        return false;
    blocks.reserve(std::size_t(inserted));
    for (int run = 0; run < runs; ++run) {
        int repeat = 0;
        std::string text;
        if (!reader.Int(repeat) || repeat < 1 || repeat > inserted - int(blocks.size()) || !reader.Text(text))
            return false;
        blocks.insert(blocks.end(), std::size_t(repeat), TextBlock(text));  // one text for the run
    }
    return blocks.size() == std::size_t(inserted);
}

bool ReadRecord(char kind, std::string_view payload, JournalRecord& record)
{
    PayloadReader reader(payload);
    switch (kind) {
    case 'E':
    case 'C': {
        // 'C' gives each change's inserted blocks as runs of one text repeated.
        const bool runs = kind == 'C';
        record.kind = JournalRecord::Kind::Edit;
        std::uint64_t count = 0;
        // Each change takes at least six bytes: three numbers and a text; ten with a run's two numbers.
        if (!reader.Number(count) || count == 0 || count > payload.size() / (runs ? 10 : 6))
            return false;
        record.changes.resize(std::size_t(count));
        std::uint64_t blocks = 0;  // in the whole record, as a document counts them
        for (TableDocument::CountedChange& change : record.changes) {
            int inserted = 0;
            if (!reader.Int(change.first) || !reader.Int(change.removed) || !reader.Int(inserted) || inserted < 1)
                return false;
            blocks += std::uint64_t(inserted);
            if (blocks > std::uint64_t(INT32_MAX) ||
                !(runs ? ReadRuns(reader, inserted, change.inserted) : ReadTexts(reader, inserted, change.inserted)))
                return false;
        }
        return reader.AtEnd();
    }
    case 'B': {
        record.kind = JournalRecord::Kind::Block;
        std::uint64_t typing = 0;
        if (!reader.Int(record.index) || !reader.Number(typing) || typing > 1 || !reader.Text(record.text))
            return false;
        record.typing = typing == 1;
        return reader.AtEnd();
    }
    case 'U':
    case 'R':
    case 'S':
        record.kind = JournalRecord::Kind(kind);
        return reader.AtEnd();
    default:
        return false;
    }
}

// The next record of `rest`, which it then leaves; false for a record cut
// short or spoilt.
bool NextRecord(std::string_view& rest, char& kind, std::string_view& payload)
{
    const std::size_t line_end = rest.substr(0, kMaxFrameLine).find('\n');
    if (line_end == std::string_view::npos || line_end < 2 || rest[1] != ' ')
        return false;
    kind = rest[0];
    PayloadReader frame(rest.substr(2, line_end - 2 + 1));
    std::uint64_t size = 0;
    if (!frame.Number(size))
        return false;
    const std::string_view sum_text = rest.substr(2, line_end - 2);
    const std::size_t sum_at = sum_text.rfind(' ');
    if (sum_at == std::string_view::npos || sum_text.size() - sum_at - 1 != kSumDigits)
        return false;
    std::uint64_t sum = 0;
    const char* sum_begin = sum_text.data() + sum_at + 1;
    const auto parsed = std::from_chars(sum_begin, sum_begin + kSumDigits, sum, 16);
    if (parsed.ec != std::errc() || parsed.ptr != sum_begin + kSumDigits)
        return false;
    const std::size_t body = line_end + 1;
    if (size >= rest.size() - body || rest[body + std::size_t(size)] != '\n')
        return false;
    payload = rest.substr(body, std::size_t(size));
    if (Hash(payload, 0) != sum)
        return false;
    rest.remove_prefix(body + std::size_t(size) + 1);
    return true;
}

}  // namespace

namespace {

// The fingerprint folds each block's hash in as hash = Rotate(hash, 17) ^
// Hash(block, index). A rotation distributes over ^, so the blocks of a range
// can be folded from 0 on their own and joined later: `fold` is that part.
struct FoldedRange {
    std::uint64_t fold = 0;
    std::uint64_t size = 0;  // the blocks' bytes
    std::uint64_t blocks = 0;
};

// `block(i)` is the text of block i.
template <typename Block>
FoldedRange FoldBlocks(std::size_t first, std::size_t last, Block&& block)
{
    FoldedRange range;
    range.blocks = last - first;
    for (std::size_t i = first; i < last; ++i) {
        const std::string_view text = block(i);
        range.fold = Rotate(range.fold, 17) ^ Hash(text, std::uint64_t(i));
        range.size += text.size();
    }
    return range;
}

// The identity of `count` blocks (count >= 1) from the folds of their
// consecutive ranges, in order.
TableIdentity JoinRanges(std::size_t count, const std::vector<FoldedRange>& ranges)
{
    TableIdentity identity;
    identity.fingerprint = Hash({}, std::uint64_t(count));
    identity.size = std::uint64_t(count) - 1;  // the line breaks between blocks
    for (const FoldedRange& range : ranges) {
        const int bits = int((range.blocks % 64) * 17 % 64);  // `blocks` rotations by 17
        if (bits != 0)
            identity.fingerprint = Rotate(identity.fingerprint, bits);
        identity.fingerprint ^= range.fold;
        identity.size += range.size;
    }
    return identity;
}

}  // namespace

std::uint64_t TableFingerprint(const TableDocument& document)
{
    const std::size_t count = std::size_t(document.BlockCount());
    const auto block = [&document](std::size_t i) { return document.Block(int(i)); };
    return JoinRanges(count, {FoldBlocks(0, count, block)}).fingerprint;
}

std::uint64_t TableSize(const TableDocument& document)
{
    std::uint64_t size = std::uint64_t(document.BlockCount()) - 1;  // the line breaks between blocks
    for (int i = 0; i < document.BlockCount(); ++i)
        size += document.Block(i).size();
    return size;
}

namespace {

template <typename Lines>
TableIdentity IdentityOf(const Lines& lines, std::size_t parts, const RunAtOnce& run)
{
    // SetLines adds an empty block after an empty last line, or to no line.
    const std::size_t count = lines.size() + (lines.empty() || lines.back().empty() ? 1 : 0);
    const auto block = [&lines](std::size_t i) {
        return i < lines.size() ? std::string_view(lines[i]) : std::string_view();
    };
    std::vector<FoldedRange> ranges(RangeCount(count, parts));
    RunInRanges(count, parts, run, [&](std::size_t k, std::size_t first, std::size_t last) {
        ranges[k] = FoldBlocks(first, last, block);
    });
    return JoinRanges(count, ranges);
}

}  // namespace

TableIdentity IdentityOfLines(const LineList& lines, std::size_t parts, const RunAtOnce& run)
{
    return IdentityOf(lines, parts, run);
}

TableIdentity IdentityOfBlocks(const BlockList& lines, std::size_t parts, const RunAtOnce& run)
{
    return IdentityOf(lines, parts, run);
}

void AppendHeader(std::string& out, const JournalHeader& header)
{
    std::string payload;
    PutText(payload, header.path);
    PutText(payload, header.chronicle_dir);
    PutNumber(payload, header.plain_loaded ? 1 : 0);
    PutNumber(payload, header.fingerprint);
    PutNumber(payload, header.size);
    out += kMagic;
    PutRecord(out, 'H', payload);
}

namespace {

std::size_t RemovedCount(const TableDocument::Change& change)
{
    return change.removed.size();
}

std::size_t RemovedCount(const TableDocument::CountedChange& change)
{
    return std::size_t(change.removed);
}

// The lengths of the runs of equal blocks one after another.
template <typename Blocks>
std::vector<std::size_t> RunLengths(const Blocks& blocks)
{
    std::vector<std::size_t> lengths;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (i == 0 || !(blocks[i] == blocks[i - 1]))
            lengths.push_back(1);
        else
            ++lengths.back();
    }
    return lengths;
}

// Both kinds of change are recorded alike: the removed blocks by their count.
// When the inserted blocks repeat (a cleared or filled table), they go as runs
// of one text ('C'), so emptying a million rows is a record of a few bytes.
// The blocks are compared once: a cleared table of millions of rows is read
// a single time for its record.
template <typename Changes>
void AppendChanges(std::string& out, const Changes& changes)
{
    std::size_t inserted = 0;
    std::size_t all_runs = 0;
    std::vector<std::vector<std::size_t>> lengths;
    lengths.reserve(changes.size());
    for (const auto& change : changes) {
        inserted += change.inserted.size();
        lengths.push_back(RunLengths(change.inserted));
        all_runs += lengths.back().size();
    }
    const bool runs = all_runs < inserted;
    std::string payload;
    PutNumber(payload, changes.size());
    for (std::size_t c = 0; c < changes.size(); ++c) {
        const auto& change = changes[c];
        PutNumber(payload, std::uint64_t(change.first));
        PutNumber(payload, RemovedCount(change));
        PutNumber(payload, change.inserted.size());
        if (!runs) {
            for (const auto& block : change.inserted)
                PutText(payload, block);
            continue;
        }
        PutNumber(payload, lengths[c].size());
        std::size_t at = 0;
        for (std::size_t length : lengths[c]) {
            PutNumber(payload, length);
            PutText(payload, change.inserted[at]);
            at += length;
        }
    }
    PutRecord(out, runs ? 'C' : 'E', payload);
}

}  // namespace

void AppendEdit(std::string& out, const std::vector<TableDocument::Change>& changes)
{
    AppendChanges(out, changes);
}

void AppendEdit(std::string& out, const std::vector<TableDocument::CountedChange>& changes)
{
    AppendChanges(out, changes);
}

void AppendBlock(std::string& out, int index, std::string_view text, bool typing)
{
    std::string payload;
    PutNumber(payload, std::uint64_t(index));
    PutNumber(payload, typing ? 1 : 0);
    PutText(payload, text);
    PutRecord(out, 'B', payload);
}

void AppendMark(std::string& out, JournalRecord::Kind kind)
{
    PutRecord(out, char(kind), {});
}

std::optional<Journal> DecodeJournal(std::string_view bytes)
{
    if (bytes.substr(0, kMagic.size()) != kMagic)
        return std::nullopt;
    std::string_view rest = bytes.substr(kMagic.size());
    char kind = 0;
    std::string_view payload;
    Journal journal;
    if (!NextRecord(rest, kind, payload) || kind != 'H' || !ReadHeader(payload, journal.header))
        return std::nullopt;
    while (!rest.empty()) {
        JournalRecord record;
        if (!NextRecord(rest, kind, payload) || !ReadRecord(kind, payload, record)) {
            journal.torn = true;
            break;
        }
        journal.records.push_back(std::move(record));
    }
    return journal;
}

int ReplayJournal(const std::vector<JournalRecord>& records, TableDocument& document, std::string* error)
{
    constexpr auto kOrigin = TableDocument::Origin::Table;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const JournalRecord& record = records[i];
        bool fits = true;
        switch (record.kind) {
        case JournalRecord::Kind::Edit:
            fits = document.EditCounted(record.changes, kOrigin);
            break;
        case JournalRecord::Kind::Block:
            fits = record.index >= 0 && record.index < document.BlockCount();
            if (fits)
                document.ReplaceBlock(record.index, record.text, kOrigin, record.typing);
            break;
        case JournalRecord::Kind::Undo:
            fits = document.CanUndo();
            document.Undo();
            break;
        case JournalRecord::Kind::Redo:
            fits = document.CanRedo();
            document.Redo();
            break;
        case JournalRecord::Kind::Unmodified:
            document.SetUnmodified();
            break;
        }
        if (!fits) {
            if (error)
                *error = "edit " + std::to_string(i + 1) + " of " + std::to_string(records.size()) +
                         " does not fit the table";
            return -1;
        }
    }
    return 0;
}

JournalWriter::JournalWriter(TableDocument& document, std::string path, std::function<JournalHeader()> identify,
                             std::function<void()> pending)
    : document_(document), path_(std::move(path)), identify_(std::move(identify)), pending_began_(std::move(pending))
{
    document_.AddListener(this);
    document_.SetStepObserver(this);
    header_ = identify_ ? identify_() : JournalHeader{};
    header_.fingerprint = TableFingerprint(document_);
    header_.size = TableSize(document_);
}

JournalWriter::~JournalWriter()
{
    document_.SetStepObserver(nullptr);
    document_.RemoveListener(this);
}

std::string& JournalWriter::Pending()
{
    if (pending_.empty() && pending_began_)
        pending_began_();
    if (!header_written_ && pending_.empty())
        AppendHeader(pending_, header_);
    return pending_;
}

bool JournalWriter::Flush(std::string* error)
{
    if (pending_.empty())
        return true;
    std::filesystem::path path;
    try {
        path = PathFromUtf8(path_);
    } catch (const FileError& bad) {
        if (error)
            *error = bad.what();
        return false;
    }
    std::error_code size_error;
    // A file begun by an earlier flush; without a header, any old one goes.
    const std::uintmax_t good = header_written_ ? std::filesystem::file_size(path, size_error) : 0;
#ifdef _WIN32
    std::FILE* file = ::_wfopen(Win32Path(path_).c_str(), header_written_ ? L"ab" : L"wb");
#else
    std::FILE* file = std::fopen(path_.c_str(), header_written_ ? "ab" : "wb");
#endif
    bool written = file != nullptr && !size_error;
    int why = file ? 0 : errno;
    if (written) {
        written = std::fwrite(pending_.data(), 1, pending_.size(), file) == pending_.size() && std::fflush(file) == 0;
#ifdef _WIN32
        written = written && _commit(_fileno(file)) == 0;
#else
        written = written && fsync(fileno(file)) == 0;
#endif
        if (!written)
            why = errno;
    }
    if (file && std::fclose(file) != 0 && written) {
        written = false;
        why = errno;
    }
    if (!written) {
        // What was written of the records goes again, so no torn record
        // stands before the ones that follow.
        if (file && !size_error) {
            std::error_code ignored;
            std::filesystem::resize_file(path, good, ignored);
        }
        if (error)
            *error = size_error ? size_error.message() : std::system_category().message(why);
        return false;
    }
    header_written_ = true;
    pending_.clear();
    return true;
}

void JournalWriter::Discard()
{
    pending_.clear();
    header_written_ = false;
    try {
        std::error_code ignored;
        std::filesystem::remove(PathFromUtf8(path_), ignored);
    } catch (const FileError&) {
        // A name that is no path was never written either.
    }
}

void JournalWriter::Reset()
{
    Discard();
    ++loads_;
    header_ = identify_ ? identify_() : JournalHeader{};
    if (expected_) {
        header_.fingerprint = expected_->fingerprint;
        header_.size = expected_->size;
        expected_.reset();
        return;
    }
    header_.fingerprint = TableFingerprint(document_);
    header_.size = TableSize(document_);
}

void JournalWriter::Edited(const std::vector<TableDocument::Change>& changes)
{
    AppendEdit(Pending(), changes);
}

void JournalWriter::EditedCounted(const std::vector<TableDocument::CountedChange>& changes)
{
    AppendEdit(Pending(), changes);
}

void JournalWriter::BlockReplaced(int index, std::string_view text, bool typing)
{
    AppendBlock(Pending(), index, text, typing);
}

void JournalWriter::Undone()
{
    AppendMark(Pending(), JournalRecord::Kind::Undo);
}

void JournalWriter::Redone()
{
    AppendMark(Pending(), JournalRecord::Kind::Redo);
}

void JournalWriter::MarkedUnmodified()
{
    AppendMark(Pending(), JournalRecord::Kind::Unmodified);
}

}  // namespace quillory
