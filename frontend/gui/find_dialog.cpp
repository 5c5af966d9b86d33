// The dialog gathers a query and hands it to the editor; the search itself
// is the editor's, so F3 works the same with the dialog closed.
#include "find_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "table_editor.h"
#include "table_model.h"

namespace {

// Collects search settings and passes them as a FindQuery to the TableEditor, which does the
// finding and replacing. start() sets the dialog up for one or the other and refills the column
// list; query() reads the controls afresh on each call, and the find and replace buttons go
// through it. In the other direction, the editor's matchShown signal moves the dialog when it
// covers a match. Close only hides the dialog, so its settings are kept for the next search.
constexpr int kMatchGap = 8;  // pixels between a match and the dialog moved off it

}  // namespace

FindDialog::FindDialog(TableEditor* editor, QWidget* parent) : QDialog(parent), editor_(editor)
{
    setObjectName(QStringLiteral("FindDialog"));
    setModal(false);
    findText_ = new QLineEdit;
    findText_->setObjectName(QStringLiteral("FindText"));
    replaceText_ = new QLineEdit;
    replaceText_->setObjectName(QStringLiteral("ReplaceText"));
    matchCase_ = new QCheckBox(QStringLiteral("&Match case"));
    matchCase_->setObjectName(QStringLiteral("MatchCase"));
    wholeCell_ = new QCheckBox(QStringLiteral("&Whole cell"));
    wholeCell_->setObjectName(QStringLiteral("WholeCell"));
    shownRowsOnly_ = new QCheckBox(QStringLiteral("Only the &shown rows"));
    shownRowsOnly_->setObjectName(QStringLiteral("ShownRowsOnly"));
    shownRowsOnly_->setToolTip(QStringLiteral("Replace all changes only the rows the filter shows"));
    shownRowsOnly_->setChecked(true);
    regularExpression_ = new QCheckBox(QStringLiteral("Regular e&xpression"));
    regularExpression_->setObjectName(QStringLiteral("RegularExpression"));
    regularExpression_->setToolTip(
        QStringLiteral("Matched against each cell on its own (^ and $ are its start and end);\n"
                       "the replacement puts captures in with \\1 to \\99"));
    column_ = new QComboBox;
    column_->setObjectName(QStringLiteral("FindColumn"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("F&ind:"), findText_);
    // Made by hand, unlike the labels of the other rows, because start() has to hide it together
    // with its field; the buddy gives Alt+P a field to focus.
    replaceLabel_ = new QLabel(QStringLiteral("Re&place with:"));
    replaceLabel_->setBuddy(replaceText_);
    form->addRow(replaceLabel_, replaceText_);
    form->addRow(QStringLiteral("In &column:"), column_);
    auto* checks = new QHBoxLayout;
    checks->addWidget(matchCase_);
    checks->addWidget(wholeCell_);
    checks->addWidget(regularExpression_);
    checks->addWidget(shownRowsOnly_);
    checks->addStretch();
    form->addRow(checks);

    auto* buttons = new QDialogButtonBox;
    // The action role leaves the dialog open after a click; Close has the reject role, and its
    // signal is what hides the dialog below.
    auto* next = buttons->addButton(QStringLiteral("Find &next"), QDialogButtonBox::ActionRole);
    next->setObjectName(QStringLiteral("FindNextButton"));
    next->setDefault(true);
    auto* previous = buttons->addButton(QStringLiteral("Find pre&vious"), QDialogButtonBox::ActionRole);
    previous->setObjectName(QStringLiteral("FindPreviousButton"));
    replace_ = buttons->addButton(QStringLiteral("&Replace"), QDialogButtonBox::ActionRole);
    replace_->setObjectName(QStringLiteral("ReplaceButton"));
    replaceAll_ = buttons->addButton(QStringLiteral("Replace &all"), QDialogButtonBox::ActionRole);
    replaceAll_->setObjectName(QStringLiteral("ReplaceAllButton"));
    buttons->addButton(QDialogButtonBox::Close)->setText(QStringLiteral("Cl&ose"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    connect(next, &QPushButton::clicked, this, [this] { findNext(false); });
    connect(previous, &QPushButton::clicked, this, [this] { findNext(true); });
    connect(replace_, &QPushButton::clicked, this, [this] { editor_->replace(query(), replaceText_->text()); });
    connect(replaceAll_, &QPushButton::clicked, this, [this] { editor_->replaceAll(query(), replaceText_->text()); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(editor_, &TableEditor::matchShown, this, &FindDialog::keepOff);
}

// `match` has to be in screen coordinates, as the frameGeometry() of a window is. A hidden dialog,
// or one clear of the match, stays where it is.
void FindDialog::keepOff(const QRect& match)
{
    const QRect frame = frameGeometry();
    if (!isVisible() || !frame.intersects(match))
        return;
    const QRect screenArea = screen() ? screen()->availableGeometry() : QRect();
    // For a match 20 pixels high at 300, bottom() is 319 and the dialog goes to 327. If it is 200
    // high and the screen area ends at 500, 527 is too low, so it goes to 300 - 8 - 200 = 92.
    // Without a known screen the place below is taken.
    int top = match.bottom() + kMatchGap;
    if (!screenArea.isNull() && top + frame.height() > screenArea.bottom())
        top = match.top() - kMatchGap - frame.height();
    move(frame.left(), top);
}

void FindDialog::start(bool replace)
{
    setWindowTitle(replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    replaceLabel_->setVisible(replace);
    replaceText_->setVisible(replace);
    replace_->setVisible(replace);
    replaceAll_->setVisible(replace);

    // The choice is carried over by name, since a number may stand for another column by now.
    // findText() gives -1 for a name that is gone, and max() turns that into entry 0, all columns.
    const QString kept = column_->currentText();
    column_->clear();
    column_->addItem(QStringLiteral("All columns"), -1);
    const TableModel* model = editor_->model();
    if (editor_->tableAvailable())
        for (int column = 0; column < model->columnCount(); ++column)
            column_->addItem(model->columnName(column), column);
    column_->setCurrentIndex(std::max(0, column_->findText(kept)));

    // The dialog may already be open behind another window, where show() alone would not bring it
    // forward.
    show();
    raise();
    activateWindow();
    findText_->setFocus();
    findText_->selectAll();
}

FindQuery FindDialog::query() const
{
    FindQuery query;
    query.text = findText_->text();
    query.caseSensitive = matchCase_->isChecked();
    query.wholeCell = wholeCell_->isChecked();
    query.shownRowsOnly = shownRowsOnly_->isChecked();
    query.regularExpression = regularExpression_->isChecked();
    // The list is empty until start() has run; its data is then invalid, and toInt() would give 0,
    // the first column, instead of -1 for all.
    query.column = column_->currentData().isValid() ? column_->currentData().toInt() : -1;
    return query;
}

void FindDialog::findNext(bool backward)
{
    editor_->find(query(), backward);
}
