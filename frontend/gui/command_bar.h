// The command bar on the left of the main window: open groups of entries, one
// under the other, each entry a button bound to a window action. The bar
// marks the entry used last as selected (one at a time) and draws its
// background from the button face to the button shadow colour.
#pragma once

#include <QWidget>

class QAction;
class QToolButton;
class QVBoxLayout;

class CommandBar : public QWidget {
    Q_OBJECT
public:
    explicit CommandBar(QWidget* parent = nullptr);

    // Starts a group with a caption and a hint; entries added next belong to it.
    void addGroup(const QString& caption, const QString& hint);
    // An entry that triggers `action`; returns its button.
    QToolButton* addEntry(QAction* action);
    // Ends the last group; the space below it stays empty.
    void finish();

    const QToolButton* selected() const { return selected_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void select(QToolButton* entry);

    QVBoxLayout* layout_ = nullptr;
    QToolButton* selected_ = nullptr;
};
