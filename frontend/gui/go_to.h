// The Go to dialog (Ctrl+G): in the Table view a data row number as qxasm
// counts rows, or a value of the first column (the record id); in the Text
// view a line number.
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

class GoToDialog : public QDialog {
    Q_OBJECT
public:
    // `firstColumn`: the first column's name; empty for the Text view.
    // `byFirstColumn` chooses that kind of target at the start.
    GoToDialog(const QString& firstColumn, bool byFirstColumn, QWidget* parent);

    QString value() const;
    // True for "first column value", false for a row (or line) number.
    bool byFirstColumn() const;

private:
    QLineEdit* value_;
    QComboBox* kind_;
};
