// The About dialog: centred texts, a framed area with the home page link, the
// version line and a lone "OK".
#include "about.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include "look.h"

#include "ui.h"

namespace {

QLabel* CentredLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Gives the colour as #rrggbb for style text. It is read when a label is built, so a later palette
// change does not recolour the links.
QString HighlightName()
{
    return QGuiApplication::palette().color(QPalette::Highlight).name();
}

// Underlined in the highlight colour, as links are drawn here.
QString LinkLook(const QString& text, const QString& href)
{
    // The three-argument arg fills all markers in one pass, so a sequence such as %20 in the
    // address is not taken for a marker.
    return QStringLiteral("<a href=\"%1\" style=\"color: %3; text-decoration: underline;\">%2</a>")
        .arg(href.toHtmlEscaped(), text.toHtmlEscaped(), HighlightName());
}

}  // namespace

// Every widget gets a parent here or through a layout, so Qt deletes them all with the dialog.
TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));

    const QString home = QString::fromLatin1(quillory::kHomePage.data(), qsizetype(quillory::kHomePage.size()));
    linkLabel = CentredLabel(LinkLook(home, home), this);
    linkLabel->setTextFormat(Qt::RichText);
    linkLabel->setCursor(Qt::PointingHandCursor);
    // The label emits this signal only while it is not set to open external links itself, which is
    // the default.
    connect(linkLabel, &QLabel::linkActivated, this, [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); });

    // A link without an address: clicking it activates nothing.
    versionLabel = CentredLabel(
        QStringLiteral("<span style=\"color: %1; text-decoration: underline;\">Version 6.5 - 12/06/2007</span>")
            .arg(HighlightName()),
        this);
    versionLabel->setTextFormat(Qt::RichText);

    auto* frame = new QGroupBox(this);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(CentredLabel(QStringLiteral("The latest version of qxencdec and qxasm-disasm"), frame));
    frameLayout->addWidget(CentredLabel(QStringLiteral("you can find at:"), frame));
    // Adding the label to this layout makes the frame its parent in place of the dialog.
    frameLayout->addWidget(linkLabel);

    auto* buttons = new QDialogButtonBox(this);
    // AcceptRole makes the box emit accepted, which closes the dialog; as the default button it
    // also answers Enter.
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->setCenterButtons(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CentredLabel(QStringLiteral("Qx Quillory special GUI program for"), this));
    layout->addWidget(CentredLabel(QStringLiteral("qxencdec and qxasm-disasm"), this));
    layout->addWidget(frame);
    layout->addWidget(versionLabel);
    layout->addWidget(buttons);
    look::MakeFixedSize(this);
}

// Runs at each show, so a dialog dragged aside earlier is centred again.
void TAboutBox::showEvent(QShowEvent* event)
{
    // Centred on the screen, not on the main window.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Both frameGeometry and move count from the outer frame. A 400x300 frame on a 1920x1040
        // area at (0, 0) goes to (760, 370).
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    QDialog::showEvent(event);
}
