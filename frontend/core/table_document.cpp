// The document's blocks and history. A step keeps the blocks of whichever side
// is not in the document, so undo and redo swap them with the document's
// without copying any text, and emptying every row keeps the old rows once;
// the emptied rows, all alike, are kept as one while the step is undone.
#include "table_document.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

namespace quillory {

TableDocument::TableDocument()
{
    blocks_.emplace_back();
}

void TableDocument::AddListener(Listener* listener)
{
    listeners_.push_back(listener);
}

void TableDocument::RemoveListener(Listener* listener)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

TableDocument::Released TableDocument::SetBlocks(BlockList lines)
{
    const bool before = IsModified();
    Released released;
    released.blocks_ = std::exchange(blocks_, std::move(lines));
    if (blocks_.empty() || blocks_.back().empty())
        blocks_.emplace_back();
    released.history_ = std::exchange(history_, {});
    done_ = clean_ = 0;
    may_merge_typing_ = false;
    for (Listener* listener : listeners_)
        listener->Reset();
    NoteModified(before);
    return released;
}

std::string TableDocument::Bytes() const
{
    std::size_t size = 0;
    for (const TextBlock& block : blocks_)
        size += block.size() + 1;
    std::string text;
    text.reserve(size);
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += blocks_[i].View();
    }
    return text;
}

int TableDocument::LineCount() const
{
    return blocks_.back().empty() ? BlockCount() - 1 : BlockCount();
}

bool TableDocument::Fits(const std::vector<Change>& changes) const
{
    // Block counts as each change leaves them; the text itself is not compared.
    std::size_t count = blocks_.size();
    for (const Change& change : changes) {
        if (change.first < 0 || std::size_t(change.first) + change.removed.size() > count)
            return false;
        count = count - change.removed.size() + change.inserted.size();
    }
    return true;
}

bool TableDocument::Edit(std::vector<Change> changes, Origin origin)
{
    std::vector<Change> kept;
    for (Change& change : changes) {
        if (change.removed == change.inserted || change.removed.empty() || change.inserted.empty())
            continue;
        kept.push_back(std::move(change));
    }
    if (kept.empty() || !Fits(kept))
        return false;
    // Each change's new blocks go in and the document's blocks they replace
    // into the step, as EditCounted() does.
    std::vector<Held> held;
    held.reserve(kept.size());
    for (const Change& change : kept) {
        held.push_back({change.first, change.removed.size(), change.inserted.size(), PackedBlocks(change.inserted)});
        Exchange(held.back(), true, origin);
    }
    may_merge_typing_ = false;
    Record({std::move(held), origin});
    if (observer_)
        observer_->Edited(kept);
    return true;
}

bool TableDocument::EditCounted(std::vector<CountedChange> changes, Origin origin)
{
    std::size_t count = blocks_.size();
    for (const CountedChange& change : changes) {
        if (change.first < 0 || change.removed < 1 || change.inserted.empty() ||
            std::size_t(change.first) + std::size_t(change.removed) > count)
            return false;
        count = count - std::size_t(change.removed) + change.inserted.size();
    }
    if (changes.empty())
        return false;
    if (observer_)
        observer_->EditedCounted(changes);
    // Each change's inserted blocks go into the document and the blocks they
    // replace, as the changes before it left them, into the step: moved, so
    // emptying a whole table copies none of its text.
    std::vector<Held> held;
    held.reserve(changes.size());
    for (CountedChange& counted : changes) {
        const std::size_t inserted = counted.inserted.size();
        held.push_back({counted.first, std::size_t(counted.removed), inserted, std::move(counted.inserted)});
        Exchange(held.back(), true, origin);
    }
    may_merge_typing_ = false;
    Record({std::move(held), origin});
    return true;
}

void TableDocument::ReplaceBlock(int index, std::string text, Origin origin, bool typing)
{
    if (index < 0 || index >= BlockCount() || blocks_[std::size_t(index)] == text)
        return;
    BlockList inserted;
    inserted.emplace_back(text);
    Held change{index, 1, 1, std::move(inserted)};
    Exchange(change, true, origin);
    // Typing goes block by block: a run of keys on one block is one step, as
    // in any text editor, unless the step before was undone or saved.
    if (typing && may_merge_typing_ && done_ == history_.size() && done_ > 0 && done_ != clean_) {
        Step& last = history_[done_ - 1];
        // The step holds the block as it was before the first key; the
        // document already holds the typed text.
        if (last.changes.size() == 1 && last.changes[0].first == index && last.changes[0].removed == 1 &&
            last.changes[0].inserted == 1) {
            if (observer_)
                observer_->BlockReplaced(index, blocks_[std::size_t(index)], typing);
            return;
        }
    }
    std::vector<Held> changes;
    changes.push_back(std::move(change));
    Record({std::move(changes), origin});
    may_merge_typing_ = typing;
    if (observer_)
        observer_->BlockReplaced(index, blocks_[std::size_t(index)], typing);
}

void TableDocument::Exchange(Held& held, bool forward, Origin origin)
{
    BlockList& other = held.blocks;
    const std::size_t in_document = forward ? held.removed : held.inserted;
    if (held.repeated) {
        const TextBlock text = std::move(other.front());
        other.assign(forward ? held.inserted : held.removed, text);
        held.repeated = false;
    }
    const std::size_t coming = other.size();
    const std::size_t common = std::min(in_document, coming);
    const auto at = blocks_.begin() + held.first;
    std::swap_ranges(at, at + std::ptrdiff_t(common), other.begin());
    // The longer side's rest moves across; afterwards `other` holds the
    // `in_document` blocks that left the document.
    if (coming > common) {
        blocks_.insert(at + std::ptrdiff_t(common), std::make_move_iterator(other.begin() + std::ptrdiff_t(common)),
                       std::make_move_iterator(other.end()));
        other.erase(other.begin() + std::ptrdiff_t(common), other.end());
    } else if (in_document > common) {
        other.insert(other.end(), std::make_move_iterator(at + std::ptrdiff_t(common)),
                     std::make_move_iterator(at + std::ptrdiff_t(in_document)));
        blocks_.erase(at + std::ptrdiff_t(common), at + std::ptrdiff_t(in_document));
    }
    Compact(held);
    for (Listener* listener : listeners_)
        listener->BlocksReplaced(held.first, int(in_document), int(coming), origin);
}

void TableDocument::Compact(Held& held)
{
    BlockList& blocks = held.blocks;
    if (held.repeated || blocks.size() < 2 ||
        std::any_of(blocks.begin() + 1, blocks.end(), [&](const TextBlock& block) { return !(block == blocks[0]); }))
        return;
    blocks.resize(1);
    blocks.shrink_to_fit();
    held.repeated = true;
}

void TableDocument::Record(Step step)
{
    const bool before = IsModified();
    history_.resize(done_);
    if (clean_ > done_)
        clean_ = SIZE_MAX;  // the saved state was undone and is now out of reach
    history_.push_back(std::move(step));
    ++done_;
    NoteModified(before);
}

void TableDocument::Undo()
{
    if (!CanUndo())
        return;
    const bool before = IsModified();
    Step& step = history_[--done_];
    for (auto change = step.changes.rbegin(); change != step.changes.rend(); ++change)
        Exchange(*change, false, Origin::History);
    may_merge_typing_ = false;
    NoteModified(before);
    if (observer_)
        observer_->Undone();
}

void TableDocument::Redo()
{
    if (!CanRedo())
        return;
    const bool before = IsModified();
    Step& step = history_[done_++];
    for (Held& change : step.changes)
        Exchange(change, true, Origin::History);
    may_merge_typing_ = false;
    NoteModified(before);
    if (observer_)
        observer_->Redone();
}

void TableDocument::SetUnmodified()
{
    const bool before = IsModified();
    clean_ = done_;
    may_merge_typing_ = false;
    NoteModified(before);
    if (observer_)
        observer_->MarkedUnmodified();
}

void TableDocument::NoteModified(bool before)
{
    if (IsModified() != before)
        for (Listener* listener : listeners_)
            listener->ModifiedChanged(IsModified());
}

}  // namespace quillory
