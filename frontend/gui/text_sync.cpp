// Blocks map one to one: the document's blocks are the QTextDocument's. A
// change reported by QTextDocument at a position touches the blocks from the
// one holding the position to the one holding its end; the difference in
// block counts says how many of them are new.
#include "text_sync.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

#include "panes.h"

namespace {

std::string BlockBytes(const QTextBlock& block)
{
    // Latin-1 maps one byte to one character, matching the fromLatin1() in build().
    return block.text().toLatin1().toStdString();
}

}  // namespace

TextSync::TextSync(DocumentSignals* document, EditorPane* pane, QObject* parent)
    : QObject(parent), document_(document->document()), pane_(pane)
{
    // Undone and redone edits come from the table document through onBlocksReplaced(), so the pane
    // must not keep a second history of its own.
    pane_->document()->setUndoRedoEnabled(false);
    connect(pane_->document(), &QTextDocument::contentsChange, this, &TextSync::onContentsChange);
    connect(document, &DocumentSignals::blocksReplaced, this, &TextSync::onBlocksReplaced);
    connect(document, &DocumentSignals::reset, this, &TextSync::onReset);
    build();
}

void TextSync::build()
{
    if (built_)
        return;
    // setPlainText() emits contentsChange; the flag keeps onContentsChange() from sending the text
    // back as an edit.
    applying_ = true;
    const std::string text = document_->Bytes();
    pane_->setPlainText(QString::fromLatin1(text.data(), qsizetype(text.size())));
    applying_ = false;
    built_ = true;
    blocks_ = pane_->document()->blockCount();
}

void TextSync::drop()
{
    applying_ = true;
    pane_->clear();
    applying_ = false;
    built_ = false;
}

void TextSync::onReset()
{
    if (!built_)
        return;
    // build() returns early while this is set, so it is cleared to force a refill. A dropped pane
    // stays empty and reads the current text at its next build().
    built_ = false;
    build();
}

void TextSync::onContentsChange(int position, int charsRemoved, int added)
{
    QTextDocument* text = pane_->document();
    if (applying_ || !built_) {
        blocks_ = text->blockCount();
        return;
    }
    // The last valid cursor position. Positions are clamped to it because findBlock() past the end
    // gives an invalid block, numbered -1.
    const int last = std::max(0, text->characterCount() - 1);
    const int first = text->findBlock(std::min(position, last)).blockNumber();
    const int end = text->findBlock(std::min(position + added, last)).blockNumber();
    const int inserted = end - first + 1;
    // Enter inside block 4 of 10 gives first 4, end 5, inserted 2 and a count of 11, so removed is
    // 2 - (11 - 10) = 1. Joining blocks 4 and 5 gives inserted 1 and a count of 9, so removed is
    // 2.
    const int removed = inserted - (text->blockCount() - blocks_);
    blocks_ = text->blockCount();
    if (removed < 1 || first + removed > document_->BlockCount())
        return;  // not a change of this document's text (cannot happen while both agree)
    if (removed == 1 && inserted == 1) {
        // True when exactly one character was typed or deleted.
        const bool typing = charsRemoved + added == 1;
        document_->ReplaceBlock(first, BlockBytes(text->findBlockByNumber(first)),
                                quillory::TableDocument::Origin::Text, typing);
        return;
    }
    // The pane has already changed but the document has not, so the old blocks are still read from
    // the document and the new ones from the pane.
    quillory::TableDocument::Change change;
    change.first = first;
    for (int i = 0; i < removed; ++i)
        change.removed.emplace_back(document_->Block(first + i));
    for (QTextBlock block = text->findBlockByNumber(first); block.isValid() && block.blockNumber() <= end;
         block = block.next())
        change.inserted.push_back(BlockBytes(block));
    document_->Edit({std::move(change)}, quillory::TableDocument::Origin::Text);
}

void TextSync::onBlocksReplaced(int first, int removed, int inserted, quillory::TableDocument::Origin origin)
{
    // Edits with origin Text came from this pane, which already shows them. An unbuilt pane gets
    // the current text at build().
    if (!built_ || origin == quillory::TableDocument::Origin::Text)
        return;
    QTextDocument* text = pane_->document();
    QTextCursor cursor(text->findBlockByNumber(first));
    const QTextBlock lastOld = text->findBlockByNumber(first + removed - 1);
    // A block's length counts its separator; stopping one short keeps the following block from
    // being merged into the replaced ones.
    cursor.setPosition(lastOld.position() + lastOld.length() - 1, QTextCursor::KeepAnchor);
    QString replacement;
    for (int i = 0; i < inserted; ++i) {
        if (i > 0)
            replacement += u'\n';
        const std::string_view block = document_->Block(first + i);
        replacement += QLatin1StringView(block.data(), qsizetype(block.size()));
    }
    applying_ = true;
    cursor.insertText(replacement);
    applying_ = false;
    blocks_ = text->blockCount();
    if (origin == quillory::TableDocument::Origin::History) {
        // Where the undone or redone edit was, as text editors show it.
        QTextCursor at(text->findBlockByNumber(first));
        pane_->setTextCursor(at);
    }
}
