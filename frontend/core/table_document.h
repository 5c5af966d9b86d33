// The editor's one document: the table's text as 8-bit blocks (one byte per
// character, Latin-1), edited by the Table view and the Text view alike, with
// the one undo history both share and the modified state. A block is what the
// Text view shows as a line: the text's lines, plus an empty last block when
// the text ends with a line break, so the document is never without a block.
// Blocks are TextBlock handles on shared chunks, so a table of millions of
// rows is few allocations and the history moves handles, not texts.
// Views hear of changes through Listener; the window's toolkit is not known here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text_block.h"
#include "ui.h"

namespace quillory {

class TableDocument {
public:
    // Who made an edit, so that a view does not apply its own edit twice.
    enum class Origin { Table, Text, History };

    // One replacement of `removed.size()` blocks at `first` by `inserted`.
    struct Change {
        int first = 0;
        std::vector<std::string> removed;
        std::vector<std::string> inserted;
    };

    // Told of every change after it is made, in the order listeners were added.
    class Listener {
    public:
        virtual ~Listener() = default;
        // `removed` blocks at `first` became `inserted` blocks; once per change.
        virtual void BlocksReplaced(int first, int removed, int inserted, Origin origin) = 0;
        // SetLines() replaced everything.
        virtual void Reset() = 0;
        virtual void ModifiedChanged(bool modified) = 0;
    };

    // A change given by how many blocks it removes; the blocks are the
    // document's own when it is applied (a replay of recorded edits). The
    // inserted blocks are handles: a run of equal ones may share one text.
    struct CountedChange {
        int first = 0;
        int removed = 0;
        BlockList inserted;
    };

    // Told of every call that altered the history, after it took effect, so
    // that the calls can be made again in order on the same table and give
    // the same blocks and the same undo steps.
    class StepObserver {
    public:
        virtual ~StepObserver() = default;
        // The changes Edit() kept.
        virtual void Edited(const std::vector<Change>& changes) = 0;
        // The changes of EditCounted(), told once they are known to fit and
        // before their blocks move into the document (a call that can no
        // longer fail), so that their texts are read where they are.
        virtual void EditedCounted(const std::vector<CountedChange>& changes) = 0;
        virtual void BlockReplaced(int index, std::string_view text, bool typing) = 0;
        virtual void Undone() = 0;
        virtual void Redone() = 0;
        virtual void MarkedUnmodified() = 0;
    };

    TableDocument();
    TableDocument(const TableDocument&) = delete;
    TableDocument& operator=(const TableDocument&) = delete;

    // A listener must outlive the document or be removed before it goes.
    void AddListener(Listener* listener);
    void RemoveListener(Listener* listener);
    // One observer at most; nullptr removes it. It must outlive the document
    // or be removed before it goes.
    void SetStepObserver(StepObserver* observer) { observer_ = observer; }

    class Released;
    // The core's lines: a last line that is empty gets the empty block after
    // it that keeps it when the text is read back. Clears the history. The
    // blocks and the history let go of are returned: with a large table
    // they take a while to free, which the caller may do on another thread.
    Released SetBlocks(BlockList lines);
    Released SetLines(const LineList& lines) { return SetBlocks(PackedBlocks(lines)); }
    // The text as the core reads it back: blocks joined by "\n".
    std::string Bytes() const;

    int BlockCount() const { return int(blocks_.size()); }
    // `index` in [0, BlockCount()); valid until the block leaves the
    // document and the history (an edit undone past, a new table).
    std::string_view Block(int index) const { return blocks_.at(std::size_t(index)).View(); }
    // Every block but an empty last one, which ends the text rather than
    // holding a line of it.
    int LineCount() const;

    // Applies the changes, in order, as one undo step. Changes that alter
    // nothing are dropped; an edit without a change records nothing. Each
    // change needs at least one removed and one inserted block, and its
    // removed blocks are the document's at `first` as the changes before it
    // left it; an edit with a change that reaches past the last block is
    // refused whole. True when a step was recorded.
    bool Edit(std::vector<Change> changes, Origin origin);
    // As Edit() for changes that each remove at least one block and insert at
    // least one; refused whole when one reaches past the blocks as the changes
    // before it left them. The inserted blocks are moved in, not copied.
    bool EditCounted(std::vector<CountedChange> changes, Origin origin);
    // Replaces one block; as Edit() with one change. `typing` (a key's one
    // character in the Text view) right after typing on the same block adds
    // to that step, as text editors undo a typed word at once.
    void ReplaceBlock(int index, std::string text, Origin origin, bool typing = false);

    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < history_.size(); }
    void Undo();
    void Redo();

    bool IsModified() const { return done_ != clean_; }
    void SetUnmodified();

private:
    // A change as the history keeps it: the blocks of the side that is not in
    // the document, so that undo and redo move blocks rather than copy them and
    // a step holds each text once. A side of many equal blocks (the rows of a
    // cleared table) is kept as one of them.
    struct Held {
        int first = 0;
        std::size_t removed = 0;
        std::size_t inserted = 0;
        BlockList blocks;       // the removed side while the step is in force, else the inserted one
        bool repeated = false;  // blocks holds one text that stands for every block of the side
    };
    struct Step {
        std::vector<Held> changes;
        Origin origin;
    };
    bool Fits(const std::vector<Change>& changes) const;
    // Swaps a held change's blocks with the document's; `forward` when it is redone.
    void Exchange(Held& held, bool forward, Origin origin);
    // Keeps a held side of equal blocks as one block.
    static void Compact(Held& held);
    void Record(Step step);
    void NoteModified(bool before);

public:
    // What SetLines() let go of; freed when it goes.
    class Released {
    private:
        friend class TableDocument;
        BlockList blocks_;
        std::vector<Step> history_;
    };

private:
    BlockList blocks_;
    std::vector<Step> history_;
    std::size_t done_ = 0;           // steps of history_ in force
    std::size_t clean_ = 0;          // done_ when last saved or loaded; SIZE_MAX when unreachable
    bool may_merge_typing_ = false;  // the last step was typing in the Text view
    std::vector<Listener*> listeners_;
    StepObserver* observer_ = nullptr;
};

}  // namespace quillory
