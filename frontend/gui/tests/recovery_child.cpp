// A window process for the recovery test: opens GAME with the tools of HOME,
// edits it as a user does, waits until the edits are journalled, writes the
// editor's text to EXPECTED, says "ready" and runs until it is killed.
//   recovery_child HOME SETTINGS_DIR GAME EXPECTED
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <cstdio>

#include "gui_test_support.h"
#include "table_editor.h"
#include "table_model.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: recovery_child HOME SETTINGS_DIR GAME EXPECTED\n");
        return 2;
    }
    const QString settings = QString::fromLocal8Bit(argv[2]);
    FakePrompts prompts;
    TForm1::Environment environment;
    environment.paths = quillory::MakePaths(QDir::toNativeSeparators(QString::fromLocal8Bit(argv[1])).toStdString());
    environment.placementFile = QDir(settings).filePath(QStringLiteral("quillory.ini"));
    environment.lockFile = QDir(settings).filePath(QStringLiteral("quillory.lock"));
    environment.prompts = &prompts;
    TForm1 window(environment);
    window.show();
    prompts.openAnswers << QString::fromLocal8Bit(argv[3]);
    window.findChild<QAction*>(QStringLiteral("OpenFile1"))->trigger();

    // A cell in the Table view, a row given up and brought back, a cell typed twice.
    TableModel* model = window.editor()->model();
    quillory::TableDocument* document = window.editor()->document();
    if (model->rowCount() < 3) {
        std::fprintf(stderr, "recovery_child: the table did not open\n");
        return 1;
    }
    model->setData(model->index(0, 1), QStringLiteral("Renamed"), Qt::EditRole);
    document->Edit({{2, {std::string(document->Block(2))}, {""}}}, quillory::TableDocument::Origin::Table);
    document->Undo();
    model->setData(model->index(2, 1), QStringLiteral("First"), Qt::EditRole);
    model->setData(model->index(2, 1), QStringLiteral("Second \xe9"), Qt::EditRole);

    // The journal's own timer writes it, as it does for a user.
    while (window.journalPending())
        QTest::qWait(50);
    QFile expected(QString::fromLocal8Bit(argv[4]));
    const std::string text = window.EditorText();
    if (!expected.open(QIODevice::WriteOnly) || expected.write(text.data(), qint64(text.size())) != qint64(text.size()))
        return 1;
    expected.close();
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
