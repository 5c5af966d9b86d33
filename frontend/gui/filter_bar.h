// The bar above the Table view's grid: the filter typed as text (Enter
// applies it, Esc or "Show all" lifts it), and what the view shows.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class ShownRows;

class FilterBar : public QWidget {
    Q_OBJECT
public:
    FilterBar(ShownRows* rows, QWidget* parent = nullptr);

    QLineEdit* edit() const { return edit_; }
    // Puts the keyboard in the filter's text.
    void focusFilter();

signals:
    // A filter that cannot be read, for the status bar.
    void message(const QString& text);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void applyText();
    void showState();

    ShownRows* rows_;
    QLineEdit* edit_;
    QLabel* state_;
    QPushButton* showAll_;
    bool wasFiltered_ = false;
};
