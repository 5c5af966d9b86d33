// The bar applies what is typed only on Enter: a filter over a large table
// is not run for each key.
#include "filter_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shown_rows.h"

// Turns typed text into the row filter of a ShownRows and mirrors that object's state back. Enter
// passes the text to setFilter(), while Escape and the button lift the filter. Changes come back
// through ShownRows::changed into showState(), so the bar keeps nothing about the filter but
// wasFiltered_. `rows` must not be null, since the constructor already reads its summary.
FilterBar::FilterBar(ShownRows* rows, QWidget* parent) : QWidget(parent), rows_(rows)
{
    setObjectName(QStringLiteral("FilterBar"));
    edit_ = new QLineEdit;
    edit_->setObjectName(QStringLiteral("FilterText"));
    edit_->setClearButtonEnabled(true);
    edit_->setPlaceholderText(QStringLiteral("Filter rows: sword; grade > 2; id 1000..1099; name ~ iron"));
    edit_->setToolTip(QStringLiteral("Shows only the rows that pass every condition (separated by ';'), on Enter:\n"
                                     "  sword            the text in any cell\n"
                                     "  name ~ sword     the text in that column\n"
                                     "  grade = 2        equal (!= not equal)\n"
                                     "  grade > 2        <, <=, >, >= by the column's type\n"
                                     "  id 1000..1099    a range, both ends included\n"
                                     "Columns by their header name or as #N. Esc shows every row again."));
    // Escape has to be caught here, ahead of the line edit's own key handling.
    edit_->installEventFilter(this);
    state_ = new QLabel;
    state_->setObjectName(QStringLiteral("ShownRowsState"));
    state_->setTextFormat(Qt::PlainText);
    showAll_ = new QPushButton(QStringLiteral("Show all"));
    showAll_->setObjectName(QStringLiteral("ShowAllRows"));
    showAll_->setAutoDefault(false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(new QLabel(QStringLiteral("Filter:")));
    layout->addWidget(edit_, 1);
    layout->addWidget(showAll_);
    layout->addWidget(state_);
    connect(edit_, &QLineEdit::returnPressed, this, &FilterBar::applyText);
    connect(showAll_, &QPushButton::clicked, this, [this] {
        rows_->liftFilter();
        rows_->clearSort();
    });
    connect(rows_, &ShownRows::changed, this, &FilterBar::showState);
    showState();
}

void FilterBar::focusFilter()
{
    edit_->setFocus();
    edit_->selectAll();
}

void FilterBar::applyText()
{
    // Only a refusal is handled here. The red stays until showState() next clears the style sheet.
    if (const auto error = rows_->setFilter(edit_->text())) {
        state_->setText(*error);
        state_->setStyleSheet(QStringLiteral("color: #b00000;"));
        emit message(QStringLiteral("Filter: ") + *error);
    }
}

void FilterBar::showState()
{
    // A lifted filter (by Check table, say) leaves no text behind that no longer applies.
    if (wasFiltered_ && !rows_->isFiltered())
        edit_->clear();
    // Set after the test above, so that only the step from filtered to unfiltered clears the text:
    // words typed but not yet applied survive a change of sorting while no filter is on.
    wasFiltered_ = rows_->isFiltered();
    state_->setStyleSheet(QString());
    state_->setText(rows_->summary());
    showAll_->setEnabled(rows_->isFiltered() || rows_->isSorted());
}

bool FilterBar::eventFilter(QObject* object, QEvent* event)
{
    if (object == edit_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Cleared here as well, since showState() empties the text only when a filter was on.
        // Returning true keeps the line edit from handling the key too.
        edit_->clear();
        rows_->liftFilter();
        return true;
    }
    return QWidget::eventFilter(object, event);
}
