// The document's blocks and history. A step keeps the blocks it removed and
// the ones it put in their place, so undo and redo replay it either way
// without copying the rest of the table.
#include "table_document.h"

#include <QString>

#include <cstdint>

TableDocument::TableDocument(QObject* parent) : QObject(parent)
{
    blocks_.emplace_back();
}

void TableDocument::setLines(quillory::LineList lines)
{
    const bool before = isModified();
    blocks_ = std::move(lines);
    if (blocks_.empty() || blocks_.back().empty())
        blocks_.emplace_back();
    history_.clear();
    done_ = clean_ = 0;
    mayMergeTyping_ = false;
    emit reset();
    noteModified(before);
}

std::string TableDocument::bytes() const
{
    std::size_t size = 0;
    for (const std::string& block : blocks_)
        size += block.size() + 1;
    std::string text;
    text.reserve(size);
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += blocks_[i];
    }
    return text;
}

QString TableDocument::text() const
{
    const std::string all = bytes();
    return QString::fromLatin1(all.data(), qsizetype(all.size()));
}

int TableDocument::lineCount() const
{
    return blocks_.back().empty() ? blockCount() - 1 : blockCount();
}

void TableDocument::edit(std::vector<Change> changes, Origin origin)
{
    std::vector<Change> kept;
    for (Change& change : changes) {
        if (change.removed == change.inserted || change.removed.empty() || change.inserted.empty())
            continue;
        kept.push_back(std::move(change));
    }
    if (kept.empty())
        return;
    for (const Change& change : kept)
        apply(change, true, origin);
    mayMergeTyping_ = false;
    record({std::move(kept), origin});
}

void TableDocument::replaceBlock(int index, std::string text, Origin origin, bool typing)
{
    if (blocks_[std::size_t(index)] == text)
        return;
    Change change{index, {blocks_[std::size_t(index)]}, {std::move(text)}};
    apply(change, true, origin);
    // Typing goes block by block: a run of keys on one block is one step, as
    // in any text editor, unless the step before was undone or saved.
    if (typing && mayMergeTyping_ && done_ == history_.size() && done_ > 0 && done_ != clean_) {
        Step& last = history_[done_ - 1];
        if (last.changes.size() == 1 && last.changes[0].first == index && last.changes[0].removed.size() == 1 &&
            last.changes[0].inserted.size() == 1) {
            last.changes[0].inserted = std::move(change.inserted);
            return;
        }
    }
    record({{std::move(change)}, origin});
    mayMergeTyping_ = typing;
}

void TableDocument::apply(const Change& change, bool forward, Origin origin)
{
    const std::vector<std::string>& out = forward ? change.removed : change.inserted;
    const std::vector<std::string>& in = forward ? change.inserted : change.removed;
    const auto at = blocks_.begin() + change.first;
    // Replace in place as far as both reach, then insert or erase the rest.
    const std::size_t common = std::min(out.size(), in.size());
    for (std::size_t i = 0; i < common; ++i)
        at[std::ptrdiff_t(i)] = in[i];
    if (in.size() > common)
        blocks_.insert(at + std::ptrdiff_t(common), in.begin() + std::ptrdiff_t(common), in.end());
    else if (out.size() > common)
        blocks_.erase(at + std::ptrdiff_t(common), at + std::ptrdiff_t(out.size()));
    emit blocksReplaced(change.first, int(out.size()), int(in.size()), origin);
}

void TableDocument::record(Step step)
{
    const bool before = isModified();
    history_.resize(done_);
    if (clean_ > done_)
        clean_ = SIZE_MAX;  // the saved state was undone and is now out of reach
    history_.push_back(std::move(step));
    ++done_;
    noteModified(before);
}

void TableDocument::undo()
{
    if (!canUndo())
        return;
    const bool before = isModified();
    const Step& step = history_[--done_];
    for (auto change = step.changes.rbegin(); change != step.changes.rend(); ++change)
        apply(*change, false, Origin::History);
    mayMergeTyping_ = false;
    noteModified(before);
}

void TableDocument::redo()
{
    if (!canRedo())
        return;
    const bool before = isModified();
    const Step& step = history_[done_++];
    for (const Change& change : step.changes)
        apply(change, true, Origin::History);
    mayMergeTyping_ = false;
    noteModified(before);
}

void TableDocument::setUnmodified()
{
    const bool before = isModified();
    clean_ = done_;
    mayMergeTyping_ = false;
    noteModified(before);
}

void TableDocument::noteModified(bool before)
{
    if (isModified() != before)
        emit modifiedChanged(isModified());
}
