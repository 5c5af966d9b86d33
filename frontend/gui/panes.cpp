// Editor and log panes: line lists in and out, without the conversions of
// QPlainTextEdit's plain-text accessors that would alter bytes.
#include "panes.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextDocument>

#include "entry_check.h"
#include "look.h"

namespace {

QString JoinLatin1(const quillory::LineList& lines)
{
    qsizetype size = 0;
    for (const auto& line : lines)
        size += qsizetype(line.size()) + 1;
    QString text;
    text.reserve(size);
    bool first = true;
    for (const auto& line : lines) {
        if (!first)
            text += u'\n';
        first = false;
        text += QLatin1StringView(line.data(), qsizetype(line.size()));
    }
    return text;
}

void SetScrollBars(QPlainTextEdit* pane)
{
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

}  // namespace

QString PaneText(const QPlainTextEdit* pane)
{
    QString text = pane->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

EditorPane::EditorPane(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("RzMemo1"));
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    SetScrollBars(this);
}

void EditorPane::setLines(const quillory::LineList& lines)
{
    QString text = JoinLatin1(lines);
    // bytes() ends the text where the last line ends, and a text that ends
    // in a break has no empty line after it: a last line that is empty needs
    // a break of its own, or it would be gone when the text is read back.
    if (!lines.empty() && lines.back().empty())
        text += u'\n';
    setPlainText(text);
}

std::string EditorPane::bytes() const
{
    return PaneText(this).toLatin1().toStdString();
}

namespace {

bool IsRedo(const QKeyEvent* key)
{
    return key->matches(QKeySequence::Redo) || key->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Y);
}

// Ctrl+Tab switches the editor's views; it is the window's, not a tab to insert.
bool IsViewSwitch(const QKeyEvent* key)
{
    return (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (key->modifiers() & Qt::ControlModifier);
}

}  // namespace

bool EditorPane::refuse(const QString& text)
{
    const auto why = EntryRefusal(text, false);
    if (why)
        emit refused(*why);
    return why.has_value();
}

bool EditorPane::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (IsViewSwitch(key))
            return false;  // not accepted: the window's shortcut takes it
        if (key->matches(QKeySequence::Undo) || IsRedo(key)) {
            event->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void EditorPane::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Undo)) {
        emit undoRequested();
        return;
    }
    if (IsRedo(event)) {
        emit redoRequested();
        return;
    }
    if (IsViewSwitch(event)) {
        event->ignore();
        return;
    }
    if (!event->text().isEmpty() && refuse(event->text()))
        return;
    QPlainTextEdit::keyPressEvent(event);
}

void EditorPane::inputMethodEvent(QInputMethodEvent* event)
{
    if (refuse(event->commitString())) {
        // The composition ends without its text.
        QInputMethodEvent empty;
        QPlainTextEdit::inputMethodEvent(&empty);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void EditorPane::insertFromMimeData(const QMimeData* source)
{
    // Paste and drop both come here; the whole text is refused, never a part.
    if (source && source->hasText() && refuse(source->text()))
        return;
    QPlainTextEdit::insertFromMimeData(source);
}

LogPane::LogPane(Encoding encoding, const QString& hint, QWidget* parent) : QPlainTextEdit(parent), encoding_(encoding)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    SetScrollBars(this);
    setToolTip(hint);
    look::SetPaneColors(this, Qt::black, look::SystemTooltipColor());
}

QString LogPane::decode(const std::string& line) const
{
    if (encoding_ == Encoding::SystemPaths)
        return QString::fromUtf8(line.data(), qsizetype(line.size()));
    return QString::fromLatin1(line.data(), qsizetype(line.size()));
}

void LogPane::setLines(const quillory::LineList& lines)
{
    if (encoding_ == Encoding::Bytes) {
        setPlainText(JoinLatin1(lines));
        return;
    }
    QStringList decoded;
    decoded.reserve(qsizetype(lines.size()));
    for (const auto& line : lines)
        decoded.append(decode(line));
    setPlainText(decoded.join(u'\n'));
}

void LogPane::appendLine(const std::string& line)
{
    appendPlainText(decode(line));
}

quillory::LineList LogPane::lines() const
{
    quillory::LineList result;
    if (document()->isEmpty())
        return result;
    const QStringList split = PaneText(this).split(u'\n');
    result.reserve(std::size_t(split.size()));
    for (const QString& line : split) {
        const QByteArray bytes = encoding_ == Encoding::Bytes ? line.toLatin1() : line.toUtf8();
        result.emplace_back(bytes.constData(), std::size_t(bytes.size()));
    }
    return result;
}
