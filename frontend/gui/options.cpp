// The Options dialog: two tabs of controls over two preview panes. Every
// change is shown in its tab's preview at once; nothing reaches the window
// before "OK", which the window handles (main_commands.cpp).
#include "options.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "color_pickers.h"
#include "font_list.h"
#include "look.h"
#include "ui.h"

namespace {

// Builds two tabs of controls and joins each tab's font and colour signals to its preview slot.
// The slots read the controls through editorLook and logLook, so the preview shows exactly the
// values those two methods return. The dialog stores nothing: the choices live in the controls and
// are read from there. The default header is the one choice that has no preview.
const QString kSample = QStringLiteral("Elderwyn. Best MMORPG!");

// The two panes differ in one point: the editor's preview can be typed in, the log's is read-only
// like a log.
QPlainTextEdit* CreatePreview(QWidget* parent, bool readOnly)
{
    auto* preview = new QPlainTextEdit(parent);
    preview->setPlainText(QStringLiteral("Preview.\n") + kSample);
    preview->setReadOnly(readOnly);
    // Keyboard users pass through it; it holds no text worth a tab.
    preview->setTabChangesFocus(true);
    preview->setFixedHeight(60);
    return preview;
}

}  // namespace

TForm4::TForm4(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Options > Global"));

    auto* pages = new QTabWidget(this);
    // Each create call also sets the member pointers that the preview slots use, so both must come
    // before the previews are drawn. The tab widget becomes the owner of the pages.
    pages->addTab(createConfigTab(), QStringLiteral("Config"));
    pages->addTab(createLogTab(), QStringLiteral("Log"));

    auto* buttons = new QDialogButtonBox(this);
    okButton = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    cancelButton = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    okButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addWidget(buttons);
    look::MakeFixedSize(this);

    // Setting up the controls reaches no slot, as the signals are connected only afterwards.
    // Without these two calls the panes would keep the default look until the first change.
    previewEditor();
    previewLog();
}

QWidget* TForm4::createConfigTab()
{
    auto* tab = new QWidget;
    RzComboBox1 = new QComboBox(tab);
    // Each version is handed over with its length, so it need not end in a zero.
    for (auto version : quillory::kHeaderVersions)
        RzComboBox1->addItem(QString::fromLatin1(version.data(), qsizetype(version.size())));
    // The first version of the list is the starting choice; no stored setting is read here.
    RzComboBox1->setCurrentIndex(0);
    RzFontComboBox1 = new FontList(tab);
    RzFontComboBox1->setPreviewText(kSample);
    RzColorComboBox1 = new ColorList(tab);
    RzColorEdit1 = new ColorPicker(look::SystemWindowColor(), tab);
    RzMemo1 = CreatePreview(tab, false);

    // Connected only once all three controls and the preview exist: the slot reads every one of
    // them, whichever control sent the signal, and an earlier signal would meet pointers that are
    // not set yet.
    connect(RzFontComboBox1, &QFontComboBox::currentFontChanged, this, &TForm4::previewEditor);
    connect(RzColorComboBox1, &ColorList::colorChosen, this, &TForm4::previewEditor);
    connect(RzColorEdit1, &ColorPicker::colorChanged, this, &TForm4::previewEditor);

    auto* form = new QFormLayout(tab);
    form->addRow(QStringLiteral("Default header"), RzComboBox1);
    form->addRow(QStringLiteral("Font"), RzFontComboBox1);
    form->addRow(QStringLiteral("Font Color"), RzColorComboBox1);
    form->addRow(QStringLiteral("BackGround Color"), RzColorEdit1);
    form->addRow(RzMemo1);
    return tab;
}

QWidget* TForm4::createLogTab()
{
    auto* tab = new QWidget;
    RzFontComboBox2 = new FontList(tab);
    RzColorComboBox2 = new ColorList(tab);
    // The log's background starts from the system's tooltip colour, the editor's from its window
    // colour.
    RzColorEdit2 = new ColorPicker(look::SystemTooltipColor(), tab);
    RzMemo2 = CreatePreview(tab, true);

    connect(RzFontComboBox2, &QFontComboBox::currentFontChanged, this, &TForm4::previewLog);
    connect(RzColorComboBox2, &ColorList::colorChosen, this, &TForm4::previewLog);
    connect(RzColorEdit2, &ColorPicker::colorChanged, this, &TForm4::previewLog);

    auto* form = new QFormLayout(tab);
    form->addRow(QStringLiteral("Font"), RzFontComboBox2);
    form->addRow(QStringLiteral("Font Color"), RzColorComboBox2);
    form->addRow(QStringLiteral("BackGround Color"), RzColorEdit2);
    form->addRow(RzMemo2);
    return tab;
}

PaneLook TForm4::editorLook() const
{
    // The values go in by position: font family, text colour, background. A change in the order of
    // PaneLook's fields has to be followed here and in logLook.
    return {RzFontComboBox1->family(), RzColorComboBox1->color(), RzColorEdit1->color()};
}

PaneLook TForm4::logLook() const
{
    return {RzFontComboBox2->family(), RzColorComboBox2->color(), RzColorEdit2->color()};
}

QString TForm4::defaultHeader() const
{
    // Returns the text of the chosen entry, not its index, so reordering the list does not change
    // what a choice means.
    return RzComboBox1->currentText();
}

void TForm4::previewEditor()
{
    const PaneLook chosen = editorLook();
    // Family and colours are applied together on every change, so the preview never mixes an old
    // choice with a new one.
    RzMemo1->setFont(look::PaneFont(chosen.family));
    look::SetPaneColors(RzMemo1, chosen.text, chosen.background);
}

void TForm4::previewLog()
{
    const PaneLook chosen = logLook();
    RzMemo2->setFont(look::PaneFont(chosen.family));
    look::SetPaneColors(RzMemo2, chosen.text, chosen.background);
}
