// Keeps the Text view's QTextDocument and the table document the same text:
// an edit typed in the Text view becomes a document edit of the blocks it
// touched, and a document edit from elsewhere (a cell, undo, replace all) is
// written into the Text view's blocks. The Text view is filled only when it
// is first needed, so a large table opened in the Table view costs no text
// layout.
#pragma once

#include <QObject>

#include "document_signals.h"

class EditorPane;

class TextSync : public QObject {
    Q_OBJECT
public:
    TextSync(DocumentSignals* document, EditorPane* pane, QObject* parent = nullptr);

    // Fills the pane from the document unless it holds it already.
    void build();
    // Empties the pane until build() is called again (a new table shown as a table).
    void drop();
    bool isBuilt() const { return built_; }

private:
    void onContentsChange(int position, int removed, int added);
    void onBlocksReplaced(int first, int removed, int inserted, quillory::TableDocument::Origin origin);
    void onReset();

    quillory::TableDocument* document_;
    EditorPane* pane_;
    bool built_ = false;
    bool applying_ = false;  // the pane is being changed from the document
    int blocks_ = 1;         // the pane's block count after the last change
};
