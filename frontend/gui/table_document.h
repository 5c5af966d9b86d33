// The editor's one document: the table's text as 8-bit blocks (one byte per
// character, Latin-1), edited by the Table view and the Text view alike, with
// the one undo history both share and the modified state. A block is what the
// Text view shows as a line: the text's lines, plus an empty last block when
// the text ends with a line break, so the document is never without a block.
#pragma once

#include <QObject>

#include <string>
#include <vector>

#include "ui.h"

class TableDocument : public QObject {
    Q_OBJECT
public:
    // Who made an edit, so that a view does not apply its own edit twice.
    enum class Origin { Table, Text, History };

    // One replacement of `removed.size()` blocks at `first` by `inserted`.
    struct Change {
        int first = 0;
        std::vector<std::string> removed;
        std::vector<std::string> inserted;
    };

    explicit TableDocument(QObject* parent = nullptr);

    // The core's lines: a last line that is empty gets the empty block after
    // it that keeps it when the text is read back. Clears the history.
    void setLines(quillory::LineList lines);
    // The text as the core reads it back: blocks joined by "\n".
    std::string bytes() const;
    // The Text view's whole text (bytes() as Latin-1).
    QString text() const;

    int blockCount() const { return int(blocks_.size()); }
    const std::string& block(int index) const { return blocks_[std::size_t(index)]; }
    // Every block but an empty last one, which ends the text rather than
    // holding a line of it.
    int lineCount() const;

    // Applies the changes, in order, as one undo step. Changes that alter
    // nothing are dropped; an edit without a change records nothing. Each
    // change needs at least one removed and one inserted block.
    void edit(std::vector<Change> changes, Origin origin);
    // Replaces one block; as edit() with one change. `typing` (a key's one
    // character in the Text view) right after typing on the same block adds
    // to that step, as text editors undo a typed word at once.
    void replaceBlock(int index, std::string text, Origin origin, bool typing = false);

    bool canUndo() const { return done_ > 0; }
    bool canRedo() const { return done_ < history_.size(); }
    void undo();
    void redo();

    bool isModified() const { return done_ != clean_; }
    void setUnmodified();

signals:
    // `removed` blocks at `first` became `inserted` blocks; emitted once per change.
    void blocksReplaced(int first, int removed, int inserted, TableDocument::Origin origin);
    // setLines() replaced everything.
    void reset();
    void modifiedChanged(bool modified);

private:
    struct Step {
        std::vector<Change> changes;
        Origin origin;
    };
    void apply(const Change& change, bool forward, Origin origin);
    void record(Step step);
    void noteModified(bool before);

    std::vector<std::string> blocks_;
    std::vector<Step> history_;
    std::size_t done_ = 0;         // steps of history_ in force
    std::size_t clean_ = 0;        // done_ when last saved or loaded; SIZE_MAX when unreachable
    bool mayMergeTyping_ = false;  // the last step was typing in the Text view
};
