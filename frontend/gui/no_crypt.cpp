// The Warning dialog: four centred lines and the buttons "OK" and "NO".
#include "no_crypt.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "look.h"

// Builds a dialog of fixed size whose two buttons end it through accept or reject, so the caller
// reads the answer from the dialog's result.
TForm2::TForm2(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Warning"));

    auto* text =
        new QLabel(QStringLiteral("Some file not found!\nMaybe this file not crypt.\n\nTry to load this file?"), this);
    text->setAlignment(Qt::AlignCenter);

    auto* buttons = new QDialogButtonBox(this);
    // As the default button it answers the Enter key, so Enter means loading the file, while
    // Escape rejects as in any QDialog.
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("&NO"), QDialogButtonBox::RejectRole);
    buttons->setCenterButtons(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(buttons);
    look::MakeFixedSize(this);
}
