// A small modal question; the window does the going.
#include "go_to.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "look.h"

// An empty firstColumn leaves one entry, the line number, and byFirstColumn is then ignored.
// Otherwise entry 0 is the row number and entry 1 the column value, an order that byFirstColumn()
// relies on.
GoToDialog::GoToDialog(const QString& firstColumn, bool byFirstColumn, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GoToDialog"));
    setWindowTitle(QStringLiteral("Go to"));
    // Made without a parent; the form layout installed on the dialog adopts both fields when their
    // rows are added.
    value_ = new QLineEdit;
    value_->setObjectName(QStringLiteral("GoToValue"));
    kind_ = new QComboBox;
    kind_->setObjectName(QStringLiteral("GoToKind"));
    if (firstColumn.isEmpty()) {
        kind_->addItem(QStringLiteral("Line number"));
    } else {
        kind_->addItem(QStringLiteral("Data row number"));
        kind_->addItem(QStringLiteral("Value of column %1").arg(firstColumn));
        kind_->setCurrentIndex(byFirstColumn ? 1 : 0);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("&Go to:"), value_);
    form->addRow(QStringLiteral("&By:"), kind_);
    form->addRow(buttons);
    // Comes after the form is made, since the size constraint is set on the dialog's layout.
    look::MakeFixedSize(this);
}

QString GoToDialog::value() const
{
    // Not checked here: the text may be empty or no number.
    return value_->text().trimmed();
}

bool GoToDialog::byFirstColumn() const
{
    // Entry 1 does not exist in the Text view, so the answer there is false.
    return kind_->currentIndex() == 1;
}
