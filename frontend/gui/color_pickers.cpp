// Colour list and colour button. The list keeps the colour in each entry's
// data; the custom entry is the last one and takes the colour last asked for.
#include "color_pickers.h"

#include <QApplication>
#include <QColorDialog>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <array>
#include <utility>

namespace {

// Two controls pick a colour from the same 16 basic colours and draw it with the same bordered
// swatch. The list has no colour member of its own: it reads the QColor stored with the current
// entry, and writes a colour that no fixed entry has into the last one. The button keeps its
// colour in a member, and its menu actions and the colour dialog all go through one setter, which
// refreshes icon and text and reports a change.
constexpr int kSwatchSize = 12;

using NamedColor = std::pair<const char*, QColor>;

// The 16 basic colours of the classic system palette.
const std::array<NamedColor, 16>& BasicColors()
{
    static const std::array<NamedColor, 16> colors = {{
        {"Black", QColor(0, 0, 0)},
        {"Maroon", QColor(128, 0, 0)},
        {"Green", QColor(0, 128, 0)},
        {"Olive", QColor(128, 128, 0)},
        {"Navy", QColor(0, 0, 128)},
        {"Purple", QColor(128, 0, 128)},
        {"Teal", QColor(0, 128, 128)},
        {"Gray", QColor(128, 128, 128)},
        {"Silver", QColor(192, 192, 192)},
        {"Red", QColor(255, 0, 0)},
        {"Lime", QColor(0, 255, 0)},
        {"Yellow", QColor(255, 255, 0)},
        {"Blue", QColor(0, 0, 255)},
        {"Fuchsia", QColor(255, 0, 255)},
        {"Aqua", QColor(0, 255, 255)},
        {"White", QColor(255, 255, 255)},
    }};
    return colors;
}

struct SystemColor {
    const char* name;
    QPalette::ColorRole role;
};

// The names differ from Qt's role names: "Window" takes the Base role, while Qt's Window role is
// listed as "Form".
constexpr std::array<SystemColor, 17> kSystemColors = {{
    {"Window", QPalette::Base},
    {"Window Text", QPalette::Text},
    {"Button Face", QPalette::Button},
    {"Button Text", QPalette::ButtonText},
    {"Button Highlight", QPalette::Light},
    {"Button Light", QPalette::Midlight},
    {"Button Shadow", QPalette::Mid},
    {"Dark Shadow", QPalette::Shadow},
    {"Dark", QPalette::Dark},
    {"Form", QPalette::Window},
    {"Form Text", QPalette::WindowText},
    {"Highlight", QPalette::Highlight},
    {"Highlight Text", QPalette::HighlightedText},
    {"Info Background", QPalette::ToolTipBase},
    {"Info Text", QPalette::ToolTipText},
    {"Link", QPalette::Link},
    {"Alternate Window", QPalette::AlternateBase},
}};

}  // namespace

QIcon ColorSwatch(const QColor& color)
{
    QPixmap pixmap(kSwatchSize, kSwatchSize);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    // A one-pixel outline covers one pixel more than the given size, so 12 - 1 = 11 puts the
    // border on pixels 0 to 11, inside the pixmap.
    painter.drawRect(0, 0, kSwatchSize - 1, kSwatchSize - 1);
    return QIcon(pixmap);
}

ColorList::ColorList(QWidget* parent) : QComboBox(parent)
{
    addItem(ColorSwatch(Qt::black), tr("Default"), QColor(Qt::black));
    for (const auto& [name, color] : BasicColors())
        addItem(ColorSwatch(color), tr(name), color);
    // Read once, so the system entries keep these colours if the application palette changes
    // later.
    const QPalette palette = QApplication::palette();
    for (const auto& system : kSystemColors) {
        const QColor color = palette.color(QPalette::Active, system.role);
        addItem(ColorSwatch(color), tr(system.name), color);
    }
    addItem(tr("Custom..."), QColor(Qt::black));
    // With 1 + 16 + 17 entries before it this is 34; the custom entry must stay last for the index
    // to hold.
    customIndex_ = count() - 1;
    setCurrentIndex(0);
    connect(this, &QComboBox::activated, this, &ColorList::onActivated);
}

QColor ColorList::color() const
{
    return currentData().value<QColor>();
}

// Black selects entry 0, "Default", not the later "Black". QComboBox sends activated only for user
// actions, so a call from code does not emit colorChosen.
void ColorList::setColor(const QColor& color)
{
    for (int i = 0; i < customIndex_; ++i) {
        if (itemData(i).value<QColor>() == color) {
            setCurrentIndex(i);
            return;
        }
    }
    setCustom(color);
}

void ColorList::setCustom(const QColor& color)
{
    setItemData(customIndex_, color);
    setItemIcon(customIndex_, ColorSwatch(color));
    setCurrentIndex(customIndex_);
}

void ColorList::onActivated(int index)
{
    if (index == customIndex_) {
        const QColor chosen = QColorDialog::getColor(itemData(index).value<QColor>(), this);
        // A cancelled dialog returns an invalid colour, and the custom entry then keeps its
        // earlier one.
        if (chosen.isValid())
            setCustom(chosen);
    }
    emit colorChosen(color());
}

ColorPicker::ColorPicker(const QColor& defaultColor, QWidget* parent) : QToolButton(parent), default_(defaultColor)
{
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* menu = new QMenu(this);
    menu->addAction(ColorSwatch(default_), tr("Default"), this, [this] { setColor(default_); });
    menu->addSeparator();
    for (const auto& [name, color] : BasicColors()) {
        // Copied because a lambda cannot capture a structured binding before C++20.
        const QColor value = color;
        menu->addAction(ColorSwatch(value), tr(name), this, [this, value] { setColor(value); });
    }
    menu->addSeparator();
    menu->addAction(tr("More colors..."), this, &ColorPicker::chooseMore);
    setMenu(menu);
    setColor(default_);
}

// The text depends on the colour alone: with a black default, picking "Black" also shows
// "Default", while red shows "#ff0000". color_ must be stored before the signal, so that a
// receiver calling color() gets the new value.
void ColorPicker::setColor(const QColor& color)
{
    const bool changed = color != color_;
    color_ = color;
    setIcon(ColorSwatch(color_));
    setText(color_ == default_ ? tr("Default") : color_.name());
    if (changed)
        emit colorChanged(color_);
}

void ColorPicker::chooseMore()
{
    const QColor chosen = QColorDialog::getColor(color_, this);
    if (chosen.isValid())
        setColor(chosen);
}
