// Font list with a floating preview label that follows the highlighted entry.
#include "font_list.h"

#include <QAbstractItemView>
#include <QLabel>

#include "look.h"

// Lists typefaces in a combo box and shows a sample in the highlighted one beside the open list.
// Highlighting an entry and opening the list both lead to showPreview(), which makes the label on
// first need and reuses it; hidePopup() hides it again. Without a preview text no label is made.
FontList::FontList(QWidget* parent) : QFontComboBox(parent)
{
    setEditable(false);
    setFamily(look::DefaultFamily());
    connect(this, &QComboBox::highlighted, this, &FontList::showPreview);
}

void FontList::setFamily(const QString& family)
{
    setCurrentFont(QFont(family));
}

void FontList::showPopup()
{
    QFontComboBox::showPopup();
    // Comes after the base call, as the label is placed by the geometry of the opened list.
    showPreview(currentIndex());
}

void FontList::hidePopup()
{
    if (preview_)
        preview_->hide();
    QFontComboBox::hidePopup();
}

void FontList::showPreview(int index)
{
    if (previewText_.isEmpty() || index < 0)
        return;
    if (!preview_) {
        preview_ = new QLabel(this, Qt::ToolTip);
        preview_->setFrameStyle(QFrame::Box | QFrame::Plain);
        preview_->setMargin(4);
    }
    QFont font = look::PaneFont(itemText(index));
    font.setPointSize(font.pointSize() * 2);  // legible while choosing; applied at 8 points
    preview_->setFont(font);
    preview_->setText(previewText_);
    preview_->adjustSize();
    const QWidget* list = view()->window();
    preview_->move(list->geometry().topRight() + QPoint(4, 0));
    preview_->show();
}
