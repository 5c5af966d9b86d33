// One application-wide event filter per window, so that widgets added to the
// window later (and those that take drops themselves, as the editor does)
// hand a dropped file to the window without each being set up for it.
#include "file_drop.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace file_drop {

namespace {

class Filter : public QObject {
public:
    Filter(QWidget* window, std::function<void(const QString&)> open)
        : QObject(window), window_(window), open_(std::move(open))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != window_)
            return false;
        auto* drop = static_cast<QDropEvent*>(event);
        const QString file = DroppedFile(drop->mimeData());
        if (file.isEmpty())
            return false;
        drop->acceptProposedAction();
        if (type == QEvent::Drop)
            open_(file);
        return true;
    }

private:
    QWidget* window_;
    std::function<void(const QString&)> open_;
};

}  // namespace

QString DroppedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return {};
    const QString path = urls.front().toLocalFile();
    return QFileInfo(path).isDir() ? QString() : path;
}

void Accept(QWidget* window, std::function<void(const QString&)> open)
{
    // Drops on widgets that take none themselves reach the window.
    window->setAcceptDrops(true);
    qApp->installEventFilter(new Filter(window, std::move(open)));
}

}  // namespace file_drop
