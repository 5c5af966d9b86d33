// "Compare with..." through the window with the real tools: the sample
// weapons table against a copy of the sample in another folder with two
// names changed, stepping through the differences in the compare view, then
// closing it with the open table as it was.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTest>

#include <filesystem>
#include <string>

#include "compare_view.h"
#include "gui_test_support.h"
#include "staged_window.h"
#include "tool_folder_test.h"
#include "work_file_removal.h"

namespace {

// Replaces the first `from` in plain with `to` (as 8-bit text, or as UTF-16LE
// where the table stores it so); false when neither is there.
bool ReplaceText(std::string& plain, const std::string& from, const std::string& to)
{
    auto wide = [](const std::string& s) {
        std::string w;
        for (char c : s) {
            w.push_back(c);
            w.push_back('\0');
        }
        return w;
    };
    for (const auto& [a, b] : {std::pair{from, to}, std::pair{wide(from), wide(to)}}) {
        const std::size_t at = plain.find(a);
        if (at != std::string::npos) {
            plain.replace(at, a.size(), b);
            return true;
        }
    }
    return false;
}

bool WriteBytes(const QString& path, const std::string& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

}  // namespace

class CompareViewTest : public ToolFolderTest {
    Q_OBJECT
private slots:
    void stepsThroughTheDifferencesOfTwoSamples();
};

void CompareViewTest::stepsThroughTheDifferencesOfTwoSamples()
{
    StagedWindow staged;
    staged.usePaths();
    TForm1* window = staged.window();

    // The other client's weapons.dat: the sample with two names changed.
    auto [plain, version] = Decode(staged.game("weapons.dat"));
    QVERIFY(!version.empty());
    QVERIFY(ReplaceText(plain, "Short Sword", "Short Swore"));
    QVERIFY(ReplaceText(plain, "Dagger", "Daggex"));
    QVERIFY(QDir(staged.games).mkdir(QStringLiteral("other")));
    const QString other = staged.games + QStringLiteral("/other/weapons.dat");
    QVERIFY(WriteBytes(other, qxencdec::encode(version, plain)));

    QAction* compare = staged.fixture->action("CompareWith1");
    QVERIFY(compare);
    staged.open(staged.game("weapons.dat"));
    const std::string opened = window->EditorText();
    QVERIFY(opened.rfind("id\tname", 0) == 0);

    staged.prompts().openAnswers << other;
    compare->trigger();
    auto* view = window->findChild<CompareView*>();
    QVERIFY2(view, qPrintable(staged.prompts().asked.join(u'\n')));
    QCOMPARE(view->summary(),
             QStringLiteral("2 records changed (2 cells), 0 added, 0 removed; 0 columns added, 0 dropped"));
    QCOMPARE(view->table().differences().size(), std::size_t{2});

    QAction* next = view->findChild<QAction*>(QStringLiteral("NextDifference"));
    QAction* previous = view->findChild<QAction*>(QStringLiteral("PreviousDifference"));
    QVERIFY(next && previous);
    QCOMPARE(next->shortcut(), QKeySequence(Qt::Key_F8));
    QCOMPARE(previous->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F8));

    auto currentTip = [view] { return view->view()->currentIndex().data(Qt::ToolTipRole).toString(); };
    next->trigger();
    QCOMPARE(view->currentDifference(), 0);
    QVERIFY2(currentTip().contains(QStringLiteral("Short Sword -> ")) &&
                 currentTip().endsWith(QStringLiteral("Short Swore")),
             qPrintable(currentTip()));
    const int firstRow = view->view()->currentIndex().row();
    next->trigger();
    QCOMPARE(view->currentDifference(), 1);
    QVERIFY2(currentTip().endsWith(QStringLiteral("Daggex")), qPrintable(currentTip()));
    QVERIFY(view->view()->currentIndex().row() != firstRow);
    next->trigger();  // past the last: back to the first
    QCOMPARE(view->currentDifference(), 0);
    previous->trigger();  // before the first: the last
    QCOMPARE(view->currentDifference(), 1);
    previous->trigger();
    QCOMPARE(view->currentDifference(), 0);

    // An unchanged cell has no tooltip.
    QCOMPARE(view->view()->model()->index(firstRow, 0).data(Qt::ToolTipRole), QVariant());

    // The differences saved as a table.
    const QString saved = staged.games + QStringLiteral("/differences.txt");
    staged.prompts().saveAnswers << saved;
    view->saveDifferences();
    const std::string differences = ReadBytes(saved);
    QVERIFY2(differences.rfind("key\tcolumn\told\tnew\r\n", 0) == 0, differences.c_str());
    QVERIFY(differences.find("\tname\t") != std::string::npos);

    view->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window->findChild<CompareView*>());
    QCOMPARE(window->EditorText(), opened);
    QCOMPARE(window->session().CurrentFileName, std::string("weapons.dat"));
    // The command's work files are gone; the open table's export stays.
    quillory::WaitForWorkFileRemoval();
    const QStringList left = QDir(staged.home + QStringLiteral("/temp")).entryList(QDir::Files);
    QCOMPARE(left, QStringList{QStringLiteral("new-weapons.ddf")});
}

QTEST_MAIN(CompareViewTest)
#include "compare_view_test.moc"
