// A step's thread reads the editor's document while the window answers:
// the document's blocks as they are, and no key, click, shortcut or context
// menu reaches the window meanwhile but Escape, the Cancel button and the
// scroll bars; once the reader is done, everything does again. A table let
// go of is freed on a thread of its own, which the window waits for at its end.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>

#include <atomic>
#include <memory>

#include "background_free.h"
#include "document_blocks.h"
#include "table_document.h"

namespace {

// A window with what could change a document during a step: a command with
// a shortcut, a button, a text field; and what must still work: a scroll
// bar and the step's Cancel button.
struct Window {
    QMainWindow main;
    QAction* command = new QAction(QStringLiteral("Fill down"), &main);
    QPushButton* replaceAll = new QPushButton(QStringLiteral("Replace all"));
    QPushButton* cancel = new QPushButton(QStringLiteral("Cancel"));
    QLineEdit* field = new QLineEdit;
    QScrollBar* scroll = new QScrollBar(Qt::Horizontal);
    int commands = 0, replaces = 0, cancels = 0;

    Window()
    {
        auto* central = new QWidget;
        auto* layout = new QVBoxLayout(central);
        for (QWidget* widget : std::initializer_list<QWidget*>{replaceAll, cancel, field, scroll})
            layout->addWidget(widget);
        scroll->setRange(0, 100);
        main.setCentralWidget(central);
        command->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
        main.addAction(command);
        QObject::connect(command, &QAction::triggered, [this] { ++commands; });
        QObject::connect(replaceAll, &QPushButton::clicked, [this] { ++replaces; });
        QObject::connect(cancel, &QPushButton::clicked, [this] { ++cancels; });
        main.show();
        QApplication::setActiveWindow(&main);
    }
};

// Records the thread that destroys it.
struct ThreadNoted {
    std::shared_ptr<std::atomic<Qt::HANDLE>> freedOn = std::make_shared<std::atomic<Qt::HANDLE>>(nullptr);
    ThreadNoted() = default;
    ThreadNoted(ThreadNoted&& other) noexcept : freedOn(std::move(other.freedOn)) {}
    ThreadNoted& operator=(ThreadNoted&&) = delete;
    ~ThreadNoted()
    {
        if (freedOn)
            freedOn->store(QThread::currentThreadId());
    }
};

}  // namespace

class DocumentBlocksTest : public QObject {
    Q_OBJECT
private slots:
    void blocksAreTheDocuments();
    void windowTakesNoInputButCancelAndScrollingWhileRead();
    void releasedFromTheReadersThreadTheWindowTakesInputAgain();
    void storageIsFreedOnAnotherThread();
};

void DocumentBlocksTest::blocksAreTheDocuments()
{
    quillory::TableDocument document;
    document.SetLines({"id\tname", "1\tsword", ""});
    QPushButton cancel;
    const DocumentBlocks blocks(document, &cancel);
    QCOMPARE(blocks.Count(), std::size_t(document.BlockCount()));
    for (int k = 0; k < document.BlockCount(); ++k)
        QCOMPARE(blocks.Block(std::size_t(k)), std::string_view(document.Block(k)));
}

void DocumentBlocksTest::windowTakesNoInputButCancelAndScrollingWhileRead()
{
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.main));
    window.field->setFocus();
    quillory::TableDocument document;
    {
        const DocumentBlocks blocks(document, window.cancel);
        QTest::keyClick(window.field, Qt::Key_D, Qt::ControlModifier);
        QTest::keyClicks(window.field, QStringLiteral("typed"));
        QTest::mouseClick(window.replaceAll, Qt::LeftButton);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(1, 1), window.field->mapToGlobal(QPoint(1, 1)));
        QVERIFY(QApplication::sendEvent(window.field, &menu));  // taken, not passed on
        QCOMPARE(window.commands, 0);
        QCOMPARE(window.replaces, 0);
        QCOMPARE(window.field->text(), QString());

        QTest::mouseClick(window.cancel, Qt::LeftButton);
        QCOMPARE(window.cancels, 1);
        const QPoint right(window.scroll->width() - 3, window.scroll->height() / 2);
        QTest::mouseClick(window.scroll, Qt::LeftButton, Qt::NoModifier, right);
        QVERIFY(window.scroll->value() > 0);
    }
    QTest::keyClick(window.field, Qt::Key_D, Qt::ControlModifier);
    QTest::keyClicks(window.field, QStringLiteral("typed"));
    QTest::mouseClick(window.replaceAll, Qt::LeftButton);
    QCOMPARE(window.commands, 1);
    QCOMPARE(window.replaces, 1);
    QCOMPARE(window.field->text(), QStringLiteral("typed"));
}

void DocumentBlocksTest::releasedFromTheReadersThreadTheWindowTakesInputAgain()
{
    Window window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.main));
    quillory::TableDocument document;
    DocumentBlocks blocks(document, window.cancel);
    QTest::mouseClick(window.replaceAll, Qt::LeftButton);
    QCOMPARE(window.replaces, 0);
    std::unique_ptr<QThread> reader(QThread::create([&blocks] { blocks.Release(); }));
    reader->start();
    QVERIFY(reader->wait(10000));
    QTest::mouseClick(window.replaceAll, Qt::LeftButton);
    QCOMPARE(window.replaces, 1);
}

void DocumentBlocksTest::storageIsFreedOnAnotherThread()
{
    ThreadNoted first, second;
    const auto firstFreed = first.freedOn, secondFreed = second.freedOn;
    {
        BackgroundFree freeing;
        freeing.free(std::move(first));
        freeing.free(std::move(second));
    }  // waits for both
    QVERIFY(firstFreed->load() != nullptr);
    QVERIFY(firstFreed->load() != QThread::currentThreadId());
    QVERIFY(secondFreed->load() != nullptr);
    QVERIFY(secondFreed->load() != QThread::currentThreadId());
}

QTEST_MAIN(DocumentBlocksTest)
#include "document_blocks_test.moc"
