// The journal of unsaved edits: the calls that changed a document's history
// since its table was loaded, appended to a file in the work directory so
// that the next start can load the same table again and replay them. It
// names the file the table came from and carries a fingerprint of the loaded
// table, so that edits are never replayed onto a table that changed since.
// When to write is left to the caller (the window's timer).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "block_ranges.h"
#include "table_document.h"

namespace quillory {

// What the edits were made to.
struct JournalHeader {
    std::string path;           // the game file as opened; empty: the editor held no opened file
    std::string chronicle_dir;  // "C5" or "C6" plus the separator; empty for text files
    bool plain_loaded = false;  // loaded without decryption
    std::uint64_t fingerprint = 0;
    std::uint64_t size = 0;  // the loaded table's bytes as TableDocument::Bytes() gives them
};

// One recorded call of TableDocument.
struct JournalRecord {
    enum class Kind : char { Edit = 'E', Block = 'B', Undo = 'U', Redo = 'R', Unmodified = 'S' };
    Kind kind = Kind::Edit;
    std::vector<TableDocument::CountedChange> changes;  // Edit
    int index = 0;                                      // Block
    std::string text;                                   // Block
    bool typing = false;                                // Block
};

struct Journal {
    JournalHeader header;
    std::vector<JournalRecord> records;
    // A last record was cut short (the program ended while writing it) or
    // does not read; it and anything after it were left out.
    bool torn = false;
};

// A fingerprint of the document's bytes, without joining them.
std::uint64_t TableFingerprint(const TableDocument& document);
// The length of TableDocument::Bytes(), without joining them.
std::uint64_t TableSize(const TableDocument& document);

// TableFingerprint and TableSize of the document that SetLines(lines) makes,
// from the lines themselves: a thread may work them out before the document
// has them.
struct TableIdentity {
    std::uint64_t fingerprint = 0;
    std::uint64_t size = 0;
};
// The lines are taken in `parts` ranges of blocks, worked out through `run`
// (one after the other without it).
TableIdentity IdentityOfLines(const LineList& lines, std::size_t parts = 1, const RunAtOnce& run = {});
TableIdentity IdentityOfBlocks(const BlockList& lines, std::size_t parts = 1, const RunAtOnce& run = {});

// The records as they are written, each checked by its own sum.
void AppendHeader(std::string& out, const JournalHeader& header);
void AppendEdit(std::string& out, const std::vector<TableDocument::Change>& changes);
void AppendEdit(std::string& out, const std::vector<TableDocument::CountedChange>& changes);
void AppendBlock(std::string& out, int index, std::string_view text, bool typing);
void AppendMark(std::string& out, JournalRecord::Kind kind);

// Nothing when the header does not read (nothing can be replayed).
std::optional<Journal> DecodeJournal(std::string_view bytes);

// Makes the recorded calls on `document`, which holds the journal's table.
// Returns 0, or -1 with the record (counted from 1) that does not fit it in
// `error`; the records before it stay applied.
int ReplayJournal(const std::vector<JournalRecord>& records, TableDocument& document, std::string* error);

// Keeps the journal of one document in the file `path`: what the document
// reports is held in memory until Flush() appends it. A new table (the
// document's SetLines) starts a new journal and removes the old file.
class JournalWriter : public TableDocument::Listener, public TableDocument::StepObserver {
public:
    // `identify` names the file of a table just loaded; `pending` is called
    // when records wait to be written after none did.
    JournalWriter(TableDocument& document, std::string path, std::function<JournalHeader()> identify,
                  std::function<void()> pending);
    ~JournalWriter() override;
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    const std::string& path() const { return path_; }
    bool HasPending() const { return !pending_.empty(); }
    // Appends the waiting records and flushes them to the disk. False with
    // the system's message; the file then ends where it did and the records
    // keep waiting.
    bool Flush(std::string* error);
    // Removes the file and forgets the waiting records (the edits were saved
    // or are given up); the document's next change starts a new journal.
    void Discard();
    // Times a new table was loaded (SetLines), counted from 0.
    int Loads() const { return loads_; }
    const JournalHeader& header() const { return header_; }
    // The identity of the table the document's next reset brings, worked
    // out beforehand, so that Reset() does not go over the table again.
    void ExpectTable(TableIdentity identity) { expected_ = identity; }

    // TableDocument::Listener
    void BlocksReplaced(int, int, int, TableDocument::Origin) override {}
    void Reset() override;
    void ModifiedChanged(bool) override {}
    // TableDocument::StepObserver
    void Edited(const std::vector<TableDocument::Change>& changes) override;
    void EditedCounted(const std::vector<TableDocument::CountedChange>& changes) override;
    void BlockReplaced(int index, std::string_view text, bool typing) override;
    void Undone() override;
    void Redone() override;
    void MarkedUnmodified() override;

private:
    // Starts the pending bytes with the header when the file has none yet.
    std::string& Pending();

    TableDocument& document_;
    std::string path_;
    std::function<JournalHeader()> identify_;
    std::function<void()> pending_began_;
    JournalHeader header_;
    std::string pending_;
    bool header_written_ = false;  // the file holds this table's header
    int loads_ = 0;
    std::optional<TableIdentity> expected_;
};

}  // namespace quillory
