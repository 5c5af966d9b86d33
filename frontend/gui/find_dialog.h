// The Find and Replace dialog (Ctrl+F, Ctrl+H): modeless, so the user can
// edit between finds; F3 and Shift+F3 repeat its query from the window.
#pragma once

#include <QDialog>

#include "table_editor.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TableEditor;

class FindDialog : public QDialog {
    Q_OBJECT
public:
    FindDialog(TableEditor* editor, QWidget* parent);

    // Shows the dialog for finding, or for finding and replacing, with the
    // editor's current columns to choose from.
    void start(bool replace);
    FindQuery query() const;

private:
    void findNext(bool backward);
    // Moves the dialog off a match it covers, below it or else above it.
    void keepOff(const QRect& match);

    TableEditor* editor_;
    QLineEdit* findText_;
    QLineEdit* replaceText_;
    QLabel* replaceLabel_;
    QCheckBox* matchCase_;
    QCheckBox* wholeCell_;
    QCheckBox* shownRowsOnly_;
    QCheckBox* regularExpression_;
    QComboBox* column_;
    QPushButton* replace_;
    QPushButton* replaceAll_;
};
