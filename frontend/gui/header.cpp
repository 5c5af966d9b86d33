// The Header dialog: a label, a list that allows only its entries, OK/Cancel.
#include "header.h"

#include <algorithm>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "look.h"

#include "ui.h"

TForm3::TForm3(const QString& preselected, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Header"));

    RzComboBox1 = new QComboBox(this);
    // The size is passed along with the data, so the conversion does not depend on a terminating
    // null.
    for (auto version : quillory::kHeaderVersions)
        RzComboBox1->addItem(QString::fromLatin1(version.data(), qsizetype(version.size())));
    // findText() gives -1 for an unknown version, and max() turns that into 0, the first entry. An
    // index of -1 would leave nothing selected and version() empty.
    RzComboBox1->setCurrentIndex(std::max(0, RzComboBox1->findText(preselected)));

    auto* buttons = new QDialogButtonBox(this);
    // The default button, so Enter accepts the version shown.
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Select Version"), this));
    layout->addWidget(RzComboBox1);
    layout->addWidget(buttons);
    // Needs the layout made above, whose size constraint it sets.
    look::MakeFixedSize(this);
}

QString TForm3::version() const
{
    return RzComboBox1->currentText();
}
