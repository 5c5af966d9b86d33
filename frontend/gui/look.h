// The look shared by the window and its dialogs: the panes' typeface (always
// 8 points, regular), their colours, the fallback when the designed typeface
// is not installed, and the hint style (500 ms delay, black-framed tooltips).
#pragma once

#include <QColor>
#include <QFont>
#include <QProxyStyle>
#include <QString>

class QDialog;
class QWidget;

namespace look {

// The typeface the window was designed with.
inline constexpr char kDesignedFamily[] = "MS Sans Serif";
// Every typeface chosen for a pane is applied at this size, in points.
inline constexpr int kPanePointSize = 8;

// The designed typeface when it is installed, else the system's default one,
// so that a font list always starts on a typeface that exists.
QString DefaultFamily();

// `family` at 8 points, regular.
QFont PaneFont(const QString& family);

// The system colours the panes start with: the window (edit) colour of the
// editor and the tooltip background of the log panes.
QColor SystemWindowColor();
QColor SystemTooltipColor();

// Sets the text colour and the background of a pane, for every state of the
// pane (focused, unfocused, read-only), so focus does not change its colour.
void SetPaneColors(QWidget* pane, const QColor& text, const QColor& background);

// A dialog of a fixed size: its layout keeps it at its contents' size and
// its frame offers neither minimize nor maximize, only the close box.
void MakeFixedSize(QDialog* dialog);

// Hints after 500 ms; installed on the application.
class HintStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};

// The application-wide part: the hint style and black-framed tooltips on the
// tooltip-background colour.
void InstallApplicationLook();

}  // namespace look
