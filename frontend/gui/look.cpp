// Typeface fallback, pane colours and the hint style of the front end.
#include "look.h"

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLayout>
#include <QPalette>
#include <QToolTip>
#include <QWidget>

namespace look {

namespace {
constexpr int kHintDelayMs = 500;
}

QString DefaultFamily()
{
    if (QFontDatabase::families().contains(QString::fromLatin1(kDesignedFamily)))
        return QString::fromLatin1(kDesignedFamily);
    // The family that the system's default font resolves to, as font lists name it.
    return QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
}

QFont PaneFont(const QString& family)
{
    QFont font(family, kPanePointSize, QFont::Normal, false);
    font.setStyleStrategy(QFont::PreferDefault);
    return font;
}

QColor SystemWindowColor()
{
    // The "window" colour of an edit control is Qt's Base role, not Window.
    return QApplication::palette().color(QPalette::Active, QPalette::Base);
}

QColor SystemTooltipColor()
{
    return QApplication::palette().color(QPalette::Active, QPalette::ToolTipBase);
}

void SetPaneColors(QWidget* pane, const QColor& text, const QColor& background)
{
    QPalette palette = pane->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, background);
        palette.setColor(group, QPalette::Text, text);
    }
    pane->setPalette(palette);
}

int HintStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                         QStyleHintReturn* returnData) const
{
    if (hint == SH_ToolTip_WakeUpDelay)
        return kHintDelayMs;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void InstallApplicationLook()
{
    QApplication::setStyle(new HintStyle);
    // The tooltip frame is drawn in the tooltip's text colour. No application
    // style sheet for this: one would stop the window's font from reaching
    // its panes.
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, SystemTooltipColor());
    tips.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(tips);
}

void MakeFixedSize(QDialog* dialog)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
    if (QLayout* layout = dialog->layout())
        layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace look
