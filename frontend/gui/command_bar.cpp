// Groups are a bold caption over flat buttons; the selected entry is drawn
// raised, all others flat.
#include "command_bar.h"

#include <QAction>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

// Stacks captions and flat buttons in one vertical layout, in the order of the calls, over a
// background shaded from left to right. Pressing a button first moves the selection mark to it,
// and its action is triggered on release. Groups exist only as positions in the layout, so a
// caption has to be added before its entries.
CommandBar::CommandBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RzGroupBar1"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(4, 4, 4, 4);
    layout_->setSpacing(1);
}

void CommandBar::addGroup(const QString& caption, const QString& hint)
{
    auto* header = new QLabel(caption, this);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    header->setToolTip(hint);
    header->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    header->setMargin(3);
    header->setAutoFillBackground(true);
    if (layout_->count() > 0)
        layout_->addSpacing(6);
    layout_->addWidget(header);
}

QToolButton* CommandBar::addEntry(QAction* action)
{
    auto* entry = new QToolButton(this);
    entry->setDefaultAction(action);
    entry->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    entry->setAutoRaise(true);
    entry->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Marked before the command runs, so a long command shows which entry started it.
    connect(entry, &QToolButton::pressed, this, [this, entry] { select(entry); });
    layout_->addWidget(entry);
    return entry;
}

// The stretch takes the spare height and keeps the entries at the top; anything added after it
// would land below that gap.
void CommandBar::finish()
{
    layout_->addStretch(1);
}

// The old entry is made flat before the new one is raised, so pressing the selected entry again
// still leaves it raised.
void CommandBar::select(QToolButton* entry)
{
    if (selected_)
        selected_->setAutoRaise(true);
    selected_ = entry;
    selected_->setAutoRaise(false);
}

void CommandBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient(rect().topLeft(), rect().topRight());
    gradient.setColorAt(0, palette().color(QPalette::Button));
    gradient.setColorAt(1, palette().color(QPalette::Mid));
    painter.fillRect(rect(), gradient);
}
