// The text panes of the main window. Each holds 8-bit lines one character per
// byte (Latin-1), so the bytes of a table or a tool's output come back exactly
// as they went in; the program log shows its file paths in the system's
// encoding instead, as it is only read and copied.
#pragma once

#include <QPlainTextEdit>
#include <QString>

#include "ui.h"

// The pane's whole text, blocks separated by "\n". Unlike toPlainText() this
// keeps no-break spaces (byte 160) as they are.
QString PaneText(const QPlainTextEdit* pane);

// The editor's Text view (RzMemo1): editable, wrapping long lines at its
// edge. Characters the table cannot hold are refused as they are typed,
// pasted or dropped (refused() says why); undo and redo are the document's,
// so the keys are passed on as requests.
class EditorPane : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit EditorPane(QWidget* parent = nullptr);

    // Replaces the whole text in one call, one line per entry.
    void setLines(const quillory::LineList& lines);
    // The text as bytes, lines separated by "\n"; characters beyond Latin-1,
    // which the refusals keep out, would become "?".
    std::string bytes() const;

signals:
    void refused(const QString& why);
    void undoRequested();
    void redoRequested();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    bool refuse(const QString& text);
};

// A read-only log pane (RzMemo2 to RzMemo5) on the tooltip colour.
class LogPane : public QPlainTextEdit {
    Q_OBJECT
public:
    enum class Encoding { Bytes, SystemPaths };

    LogPane(Encoding encoding, const QString& hint, QWidget* parent = nullptr);

    void setLines(const quillory::LineList& lines);
    void appendLine(const std::string& line);
    // The pane's lines; an empty pane has none.
    quillory::LineList lines() const;

private:
    QString decode(const std::string& line) const;

    Encoding encoding_;
};
