// Keeps the user's hands off the editor while a workflow runs (its text may
// be what is being saved, or about to be replaced): keys, clicks, input
// methods and drops aimed at the editor or any of its parts are dropped,
// while scrolling and looking stay possible. The editing commands of the
// menus are the window's to disable.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class EditorLock : public QObject {
    Q_OBJECT
public:
    explicit EditorLock(QWidget* area, QObject* parent = nullptr);

    void lock();
    void unlock();
    bool locked() const { return locked_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> area_;
    bool locked_ = false;
};
