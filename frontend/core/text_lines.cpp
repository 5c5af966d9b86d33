// Line splitting with the front end's one rule (CR, LF and CR LF each end a
// line; a NUL ends the text), and whole-file reading and CR LF writing for the
// editor and the logs.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "file_error.h"
#include "function_.h"
#include "text_block.h"
#include "text_lines.h"
#include "utf8_paths.h"

namespace quillory {

namespace {

std::error_code last_errno()
{
    return {errno, std::generic_category()};
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// `mode` is "rb" or "wb".
std::FILE* open_file(const std::string& path, const char* mode)
{
#ifdef _WIN32
    return ::_wfopen(Win32Path(path).c_str(), mode[0] == 'r' ? L"rb" : L"wb");
#else
    return std::fopen(path.c_str(), mode);
#endif
}

// The line rule over one piece of a text given in pieces: calls
// part(bytes, ends) with each part of a line in the piece, in order; `ends`
// when the line ends in this piece, else it goes on in the next. `after_cr`
// and `ended` carry the rule from one piece to the next.
template <typename Part>
void CutPiece(std::string_view bytes, bool& after_cr, bool& ended, Part&& part)
{
    if (ended || bytes.empty())
        return;  // memchr is not for a text that may have no storage at all
    if (const void* nul = std::memchr(bytes.data(), '\0', bytes.size())) {
        bytes = bytes.substr(0, std::size_t(static_cast<const char*>(nul) - bytes.data()));
        ended = true;
    }
    const char* const begin = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t start = 0;
    // A CR that ended the last piece and an LF that starts this one are one break.
    if (after_cr && size > 0 && begin[0] == '\n')
        start = 1;
    after_cr = false;
    // Line by line with memchr, which is several times faster than a loop
    // over the bytes on a large table: the next LF, then a CR before it.
    while (start < size) {
        const void* lf = std::memchr(begin + start, '\n', size - start);
        std::size_t end = lf ? std::size_t(static_cast<const char*>(lf) - begin) : size;
        if (const void* cr = std::memchr(begin + start, '\r', end - start))
            end = std::size_t(static_cast<const char*>(cr) - begin);
        part(bytes.substr(start, end - start), end < size);
        if (end == size)
            break;
        start = end + 1;
        if (begin[end] == '\r') {
            if (start == size)
                after_cr = true;
            else if (begin[start] == '\n')
                ++start;
        }
    }
}

// True when the block holds a byte that the line rule treats specially, so
// that it is not one line as it stands.
bool HoldsBreakOrNul(std::string_view block)
{
    if (block.empty())
        return false;  // memchr is not for a block that may have no storage
    for (const char special : {'\r', '\n', '\0'})
        if (std::memchr(block.data(), special, block.size()))
            return true;
    return false;
}

// Calls `line` with each line SplitLines would cut from the blocks' text, in
// order. Most blocks are one line each, passed on as they are; a block with a
// break or a NUL goes through the splitter, as the joined text would.
template <typename LineOut>
void ForEachBlockLine(const TextBlocks& blocks, LineOut&& line)
{
    LineList cut;
    LineSplitter splitter(cut);
    const std::size_t count = blocks.Count();
    bool ended = false;  // a NUL ended the text
    for (std::size_t k = 0; k < count && !ended; ++k) {
        const std::string_view block = blocks.Block(k);
        const bool last = k + 1 == count;
        if (!HoldsBreakOrNul(block)) {
            // The "\n" after each earlier block left the splitter holding
            // nothing. A final break adds no line: an empty last block is none.
            if (!last || !block.empty())
                line(block);
            continue;
        }
        ended = std::memchr(block.data(), '\0', block.size()) != nullptr;
        splitter.Feed(block);
        if (!last)
            splitter.Feed("\n");
        for (const std::string& piece : cut)
            line(std::string_view(piece));
        cut.clear();
    }
    splitter.Finish();
    for (const std::string& piece : cut)
        line(std::string_view(piece));
}

}  // namespace

// A window that holds its text in one piece hands it over as one block.
std::unique_ptr<TextBlocks> UI::EditorBlocks()
{
    return std::make_unique<WholeText>(EditorText());
}

LineSplitter::LineSplitter(LineList& lines) : lines_(lines) {}

void LineSplitter::Feed(std::string_view bytes)
{
    CutPiece(bytes, after_cr_, ended_, [this](std::string_view part, bool ends) {
        if (!ends) {
            partial_.append(part);  // the line goes on in the next piece
        } else if (partial_.empty()) {
            lines_.emplace_back(part);
        } else {
            partial_.append(part);
            lines_.push_back(std::move(partial_));
            partial_.clear();
        }
    });
}

void LineSplitter::Finish()
{
    // A last line without a break is a line; a final break adds none.
    if (!partial_.empty())
        lines_.push_back(std::move(partial_));
    partial_.clear();
    ended_ = true;
}

LineList SplitLines(std::string_view bytes)
{
    LineList lines;
    LineSplitter splitter(lines);
    splitter.Feed(bytes);
    splitter.Finish();
    return lines;
}

void DropFirstLines(LineList& lines, std::size_t count)
{
    if (count >= lines.size()) {
        lines.clear();
        return;
    }
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(count));
}

LineList ReadTextLines(const std::string& path)
{
    FilePtr file(open_file(path, "rb"));
    if (!file)
        throw FileError("Cannot open file", path, last_errno());
    // Cut into lines piece by piece: the file's bytes and its lines never
    // exist at once, so a large table costs its lines and one piece.
    constexpr std::size_t kPieceBytes = 1 << 20;
    const std::unique_ptr<char[]> piece(new char[kPieceBytes]);
    LineList lines;
    LineSplitter splitter(lines);
    for (;;) {
        const std::size_t got = std::fread(piece.get(), 1, kPieceBytes, file.get());
        splitter.Feed({piece.get(), got});  // got <= kPieceBytes
        if (got < kPieceBytes)
            break;
    }
    if (std::ferror(file.get()))
        throw FileError("Cannot read file", path, last_errno());
    splitter.Finish();
    return lines;
}

BlockList ReadTextBlocks(const std::string& path, std::size_t chunk_bytes)
{
    FilePtr file(open_file(path, "rb"));
    if (!file)
        throw FileError("Cannot open file", path, last_errno());
    // The file is read straight into the chunks its blocks point into; only
    // a line that goes on past a chunk's end is copied, into the next chunk.
    ChunkFiller filler(chunk_bytes);
    BlockList blocks;
    // The list is sized once from the lines of the first piece: grown by
    // doubling it would leave its earlier buffers behind as holes in the heap
    // that a table's worth of chunks does not fill.
    std::error_code unknown;
    const std::uintmax_t file_bytes = std::filesystem::file_size(PathFromUtf8(path), unknown);
    bool sized = unknown.value() != 0;
    bool after_cr = false;
    bool ended = false;          // a NUL ended the text
    bool open_line = false;      // a line begun and not yet ended
    std::size_t line_start = 0;  // where it begins in filler.Filled(), when open_line
    std::size_t line_size = 0;   // its bytes so far
    while (!ended) {
        std::size_t keep = open_line ? line_start : filler.Filled().size();
        std::size_t room = 0;
        char* const at = filler.Room(keep, room);
        if (open_line)
            line_start = keep;
        const std::size_t got = std::fread(at, 1, room, file.get());
        filler.Wrote(got);  // got <= room
        const char* const base = filler.Filled().data();
        CutPiece({at, got}, after_cr, ended, [&](std::string_view part, bool ends) {
            if (!open_line) {
                line_start = std::size_t(part.data() - base);
                line_size = 0;
                open_line = true;
            }
            line_size += part.size();
            // Refused before its room would grow past what a block can hold.
            if (line_size > TextBlock::kMostBytes)
                throw FileError("Cannot read file", path, std::make_error_code(std::errc::file_too_large));
            if (ends) {
                blocks.push_back(filler.Block(line_start, line_size));
                open_line = false;
            }
        });
        if (!sized && got > 0) {
            sized = true;
            // A little over the lines the whole file would have at this
            // piece's rate, and at most two bytes of list for each of its bytes.
            const double rate = double(blocks.size() + 1) / double(got);
            const double lines = std::min(double(file_bytes) * rate * 1.05, double(file_bytes) / 8) + 64;
            if (lines < double(blocks.max_size()))
                blocks.reserve(std::size_t(lines));
        }
        if (got < room)
            break;
    }
    if (std::ferror(file.get()))
        throw FileError("Cannot read file", path, last_errno());
    // A last line without a break is a line; a final break adds none.
    if (open_line)
        blocks.push_back(filler.Block(line_start, line_size));
    return blocks;
}

void WriteTextLines(const std::string& path, const LineList& lines)
{
    FilePtr file(open_file(path, "wb"));
    if (!file)
        throw FileError("Cannot create file", path, last_errno());
    for (const std::string& line : lines) {
        if (std::fwrite(line.data(), 1, line.size(), file.get()) != line.size() ||
            std::fwrite("\r\n", 1, 2, file.get()) != 2)
            throw FileError("Cannot write file", path, last_errno());
    }
    std::FILE* raw = file.release();
    if (std::fclose(raw) != 0)
        throw FileError("Cannot write file", path, last_errno());
}

void WriteBlockLines(const std::string& path, const TextBlocks& blocks)
{
    FilePtr file(open_file(path, "wb"));
    if (!file)
        throw FileError("Cannot create file", path, last_errno());
    // Lines gathered into large writes: a table has millions of short lines.
    constexpr std::size_t kPieceBytes = 1 << 20;
    std::string piece;
    piece.reserve(kPieceBytes);
    auto write = [&](std::string_view bytes) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
            throw FileError("Cannot write file", path, last_errno());
    };
    ForEachBlockLine(blocks, [&](std::string_view line) {
        if (piece.size() + line.size() + 2 > kPieceBytes && !piece.empty()) {
            write(piece);
            piece.clear();
        }
        if (line.size() + 2 > kPieceBytes) {
            write(line);  // a line longer than a piece goes on its own
            write("\r\n");
            return;
        }
        piece.append(line);
        piece.append("\r\n");
    });
    write(piece);
    std::FILE* raw = file.release();
    if (std::fclose(raw) != 0)
        throw FileError("Cannot write file", path, last_errno());
}

void ReplaceBlockLines(const std::string& path, const TextBlocks& blocks)
{
    std::string bytes;
    ForEachBlockLine(blocks, [&bytes](std::string_view line) {
        bytes.append(line);
        bytes.append("\r\n");
    });
    ReplaceFileContents(path, bytes);
}

void ReplaceTextLines(const std::string& path, const LineList& lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    ReplaceFileContents(path, bytes);
}

}  // namespace quillory
