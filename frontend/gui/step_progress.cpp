// A step's thread is a QThread (the static Qt of the Windows build may lack
// Qt Concurrent); its end quits the local event loop. The size of the step's
// output file is looked at ten times a second.
#include "step_progress.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QList>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

#include "cancellation.h"
#include "prompts.h"

namespace {

constexpr int kGrowthPollMs = 100;  // how often the output file's size is shown anew

// The busy cursor over a widget and every part of it that sets a cursor of
// its own (a text view's I-beam), each given back as it was.
class BusyCursor {
public:
    explicit BusyCursor(QWidget* area)
    {
        QList<QWidget*> widgets = area->findChildren<QWidget*>();
        widgets.prepend(area);
        for (QWidget* widget : widgets) {
            if (widget != area && !widget->testAttribute(Qt::WA_SetCursor))
                continue;
            saved_.append({widget, widget->testAttribute(Qt::WA_SetCursor), widget->cursor()});
            widget->setCursor(Qt::BusyCursor);
        }
    }
    ~BusyCursor()
    {
        for (const Saved& saved : saved_) {
            if (!saved.widget)
                continue;
            if (saved.own)
                saved.widget->setCursor(saved.cursor);
            else
                saved.widget->unsetCursor();
        }
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    struct Saved {
        QPointer<QWidget> widget;
        bool own;  // it had a cursor of its own
        QCursor cursor;
    };
    QList<Saved> saved_;
};

}  // namespace

StepProgress::StepProgress(QStatusBar* bar, QWidget* busyOver, QObject* parent)
    : QObject(parent), bar_(bar), busyOver_(busyOver)
{
    label_ = new QLabel;
    label_->setObjectName(QStringLiteral("StepStatus"));
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"));
    cancelButton_->setObjectName(QStringLiteral("StepCancel"));
    bar_->addWidget(label_, 1);
    bar_->addPermanentWidget(cancelButton_);
    label_->hide();
    cancelButton_->hide();
    connect(cancelButton_, &QPushButton::clicked, this, &StepProgress::cancel);
}

QString StepProgress::statusText() const
{
    return running() ? label_->text() : QString();
}

void StepProgress::cancel()
{
    if (cancel_ && cancelButton_->isEnabled()) {
        cancelButton_->setEnabled(false);
        label_->setText(status_ + QStringLiteral(" Cancelling..."));
        cancel_->Cancel();
    }
}

bool StepProgress::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && running()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            cancel();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void StepProgress::showGrowth()
{
    if (growingFile_.isEmpty() || !cancel_ || cancel_->Cancelled())
        return;
    const QFileInfo file(growingFile_);
    if (file.exists())
        label_->setText(status_ +
                        QStringLiteral(" %1 bytes written").arg(QLocale(QLocale::English).toString(file.size())));
}

void StepProgress::run(const quillory::Step& step, quillory::Cancellation& cancel, const std::function<void()>& work)
{
    cancel_ = &cancel;
    status_ = FromSystem(step.status);
    growingFile_ = step.growing_file.empty() ? QString() : FromSystem(step.growing_file);
    bar_->clearMessage();
    label_->setText(status_);
    label_->show();
    cancelButton_->setEnabled(step.cancellable);
    cancelButton_->show();
    const BusyCursor busy(busyOver_);

    QTimer growth;
    connect(&growth, &QTimer::timeout, this, &StepProgress::showGrowth);
    growth.start(kGrowthPollMs);

    // Whichever widget has the focus: the window takes no input but Cancel meanwhile.
    QCoreApplication::instance()->installEventFilter(this);
    QEventLoop loop;
    QThread* thread = QThread::create(work);
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    thread->wait();
    delete thread;
    QCoreApplication::instance()->removeEventFilter(this);

    growth.stop();
    cancelButton_->hide();
    label_->hide();
    label_->clear();
    cancel_ = nullptr;
}
