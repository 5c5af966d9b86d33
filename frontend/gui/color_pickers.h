// The two colour controls of the Options dialog: a colour list ("Default",
// the 16 basic colours, the system colours, a custom entry) and a colour
// button whose menu offers its default colour, the basic colours and more.
#pragma once

#include <QColor>
#include <QComboBox>
#include <QToolButton>

class QMenu;

// Entries: "Default" (black), the 16 basic colours, the system colours of the
// application palette and "Custom...", which asks for any colour.
class ColorList : public QComboBox {
    Q_OBJECT
public:
    explicit ColorList(QWidget* parent = nullptr);

    QColor color() const;
    // Selects the first entry of that colour; a colour not listed becomes the
    // custom entry.
    void setColor(const QColor& color);

signals:
    // The user chose an entry (also when choosing the one already shown).
    void colorChosen(const QColor& color);

private:
    void onActivated(int index);
    void setCustom(const QColor& color);

    int customIndex_ = -1;
};

// A button showing its colour; its menu offers "Default" (the colour given at
// construction), the 16 basic colours and "More colors...".
class ColorPicker : public QToolButton {
    Q_OBJECT
public:
    ColorPicker(const QColor& defaultColor, QWidget* parent = nullptr);

    QColor color() const { return color_; }
    QColor defaultColor() const { return default_; }
    void setColor(const QColor& color);

signals:
    void colorChanged(const QColor& color);

private:
    void chooseMore();

    QColor default_;
    QColor color_;
};

// A small square swatch of `color`, for list entries and buttons.
QIcon ColorSwatch(const QColor& color);
