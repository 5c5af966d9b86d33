// The table editor as a user meets it: the Table view's rows, columns and
// marks; editing cells by keyboard and clipboard with every other byte kept;
// undo across both views; characters the table cannot hold refused; find,
// replace and go to; the shortcuts and the zoom; and, with the real tools,
// the byte-exact round trips and the check that selects a bad cell.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>

#include <functional>
#include <thread>
#include <vector>

#include "find_dialog.h"
#include "go_to.h"
#include "gui_test_support.h"
#include "panes.h"
#include "staged_window.h"
#include "stand_in_format.h"
#include "table_cells.h"
#include "table_document.h"
#include "table_editor.h"
#include "table_model.h"
#include "table_view.h"
#include "text_lines.h"

using quillory::LineList;

namespace {

std::optional<quillory::TableLayout> Layout(bool header, int cells = 0)
{
    quillory::TableLayout layout;
    layout.header = header;
    layout.cells = cells;
    return layout;
}

std::string Join(const LineList& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i ? "\n" : "") + lines[i];
    return text;
}

// A table of 76 columns as qxdisasm writes an item table: a header line,
// numbers, hexadecimal and float cells, and texts with bytes above 127.
LineList ItemTable(int rows)
{
    LineList lines;
    std::string header = "id\tname\tcode\tweight";
    for (int i = 0; i < 60; ++i)
        header += "\tstats[" + std::to_string(i) + "]";
    for (int i = 0; i < 12; ++i)
        header += "\tflags[" + std::to_string(i) + "]";
    lines.push_back(header);
    for (int row = 0; row < rows; ++row) {
        std::string line = std::to_string(1000 + row) + "\tK\xe4se \xa0" + std::to_string(row) + "\t7E" +
                           std::to_string(row % 10) + "\t" + std::to_string(row) + ".250000";
        for (int i = 0; i < 60; ++i)
            line += "\t" + std::to_string((row * 31 + i * 7) % 2000 - 1000);
        for (int i = 0; i < 12; ++i)
            line += "\t" + std::to_string((row + i) % 256);
        lines.push_back(line);
    }
    return lines;
}

// The 76-column definition of ItemTable, for the converters.
constexpr char kItemDefinition[] = "RECCNT = OFF;\nHEADER = YES;\n{\n\tUINT id;\n\tASCF name;\n\tHEX code;\n"
                                   "\tFLOAT weight;\n\tINT stats[60];\n\tUCHAR flags[12];\n}\n";

// The window shown and active, holding `lines` as the table of the DAT file `name`.
TableEditor* ShowTable(WindowFixture& fixture, const char* name, const LineList& lines)
{
    TForm1* window = fixture.window.get();
    window->show();
    if (!QTest::qWaitForWindowActive(window))
        return nullptr;
    window->session().CurrentFileName = name;
    window->SetEditorLines(lines);
    return window->editor();
}

// A skills table of `lines` shown, the cell (row, column) current and Ctrl+F
// pressed; dialog is the Find dialog that shows, nullptr when none shows.
struct FindScene {
    TForm1* window = nullptr;
    TableEditor* editor = nullptr;
    TableView* view = nullptr;
    FindDialog* dialog = nullptr;
};

FindScene ShowTableAndFind(WindowFixture& fixture, const LineList& lines, int row, int column)
{
    FindScene scene;
    scene.window = fixture.window.get();
    scene.editor = ShowTable(fixture, "skills.dat", lines);
    if (!scene.editor)
        return scene;
    scene.view = scene.editor->tableView();
    scene.view->goToCell(row, column);
    QTest::keyClick(scene.window, Qt::Key_F, Qt::ControlModifier);
    auto* dialog = scene.window->findChild<FindDialog*>();
    scene.dialog = dialog && dialog->isVisible() ? dialog : nullptr;
    return scene;
}

// Key presses that type `text`, any character (QTest::keyClicks knows only ASCII).
void TypeKeys(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The cell editor that is open (closed ones linger until deleted).
QLineEdit* OpenCellEditor(TableView* view)
{
    for (auto* editor : view->findChildren<QLineEdit*>(QStringLiteral("CellEditor")))
        if (editor->isVisible())
            return editor;
    return nullptr;
}

// Types into the Table view as a user does: the first key opens the cell,
// the others go to its editor, Enter commits.
void TypeIntoCell(TableView* view, const QString& text, bool commit = true)
{
    TypeKeys(view, text.left(1));
    QLineEdit* editor = OpenCellEditor(view);
    QVERIFY(editor);
    TypeKeys(editor, text.mid(1));
    if (commit) {
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();  // the delegate commits on a queued call
    }
}

// Puts `text` where an open of `name` ("skills.dat") keeps its export.
bool WriteExport(TForm1* window, const char* name, const char* text)
{
    QDir().mkpath(QString::fromStdString(window->paths().work));
    QFile exported(QString::fromStdString(window->paths().work + "new-" + quillory::Stem(name) + "ddf"));
    return exported.open(QIODevice::WriteOnly) && exported.write(text) == qint64(qstrlen(text));
}

QString StatusText(TForm1* window)
{
    return window->statusBar()->currentMessage();
}

std::string WithCell(LineList lines, int line, int cell, const std::string& text)
{
    lines[std::size_t(line)] = quillory::WithCell(lines[std::size_t(line)], cell, text);
    return Join(lines);
}

}  // namespace

class TableEditorTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void modelShowsRowsCellsAndMarks_data();
    void modelShowsRowsCellsAndMarks();
    void longCellsAreShownWholeInANarrowColumn();
    void columnsFitTheRowsInSightOnceLaidOut();
    void rowNumbersFollowEmptyLinesAsTheyComeAndGo();
    void largeTableFillsItsTextViewWhenFirstShown();
    void largeTableIsCountedAsItsRowsAre_data();
    void largeTableIsCountedAsItsRowsAre();
    void countsInRangesAreThoseOfOnePass();
    void viewsGiveBackTheLinesTheyGot_data();
    void viewsGiveBackTheLinesTheyGot();
    void typingInACellChangesOnlyThatCell();
    void editingKeysMoveAndEmptyCells();
    void undoAndRedoSpanBothViews();
    void pasteFillsABlockAndAddsRows();
    void pasteAndFillActOnTheSelection_data();
    void pasteAndFillActOnTheSelection();
    void copyGivesTheBlockAsTabSeparatedText();
    void unholdableCharactersAreRefusedWhereTheyEnter();
    void findAndReplaceInBothViews();
    void findKeepsTheMatchInSightAndSaysWhenItWrapped();
    void goToRowIdAndLine();
    void shortcutsAndMnemonics();
    void zoomIsKeptInTheSettingsFile();
    void statusBarNamesRowColumnAndType();
    void liveCheckMarksRefusedCellsAsTheyAreTyped();
    void tableThatCannotGoBackOpensReadOnly();
    void openWithAHidingDefinitionIsReadOnly();
    void samplesRoundTripByteForByte();
    void generatedItemTableRoundTripsWithOneCellEdited_data();
    void generatedItemTableRoundTripsWithOneCellEdited();
    void checkSelectsTheFailingCellAndStopsTheSave();

private:
    QString savedCwd_;
};

void TableEditorTest::init()
{
    savedCwd_ = QDir::currentPath();
}

void TableEditorTest::cleanup()
{
    QDir::setCurrent(savedCwd_);  // the workflows and the check move into the tool folders
}

void TableEditorTest::modelShowsRowsCellsAndMarks_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("header");
    QTest::addColumn<int>("definitionCells");
    QTest::addColumn<QStringList>("columns");    // horizontal header texts
    QTest::addColumn<QStringList>("rowLabels");  // vertical header texts
    QTest::addColumn<QStringList>("marks");      // per row: tooltip of its first cell
    QTest::addColumn<QStringList>("firstCells");

    QTest::newRow("header") << QStringList{"id\tname", "1\tFirebolt", "2\tIce"} << true << 0
                            << QStringList{"id", "name"} << QStringList{"0", "1"} << QStringList{"", ""}
                            << QStringList{"1", "2"};
    QTest::newRow("no header") << QStringList{"1\tFirebolt", "2\tIce"} << false << 2 << QStringList{"1", "2"}
                               << QStringList{"0", "1"} << QStringList{"", ""} << QStringList{"1", "2"};
    QTest::newRow("ragged rows") << QStringList{"a\tb\tc", "1\t2", "1\t2\t3", "1\t2\t3\t4"} << true << 0
                                 << QStringList{"a", "b", "c", "4"} << QStringList{"0", "1", "2"}
                                 << QStringList{"2 cells, header has 3", "", "4 cells, header has 3"}
                                 << QStringList{"1", "1", "1"};
    QTest::newRow("ragged without header")
        << QStringList{"1\t2", "1"} << false << 2 << QStringList{"1", "2"} << QStringList{"0", "1"}
        << QStringList{"", "1 cells, the definition has 2"} << QStringList{"1", "1"};
    // Empty lines are no rows to qxasm: they get no number, the rows after them keep counting.
    QTest::newRow("empty last row") << QStringList{"a\tb", "1\t2", ""} << true << 0 << QStringList{"a", "b"}
                                    << QStringList{"0", ""} << QStringList{"", ""} << QStringList{"1", ""};
    QTest::newRow("empty line between") << QStringList{"a", "1", "", "2"} << true << 0 << QStringList{"a"}
                                        << QStringList{"0", "", "1"} << QStringList{"", "", ""}
                                        << QStringList{"1", "", "2"};
    QTest::newRow("header only") << QStringList{"a\tb"} << true << 0 << QStringList{"a", "b"} << QStringList{}
                                 << QStringList{} << QStringList{};
}

void TableEditorTest::modelShowsRowsCellsAndMarks()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, header);
    QFETCH(int, definitionCells);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, rowLabels);
    QFETCH(QStringList, marks);
    QFETCH(QStringList, firstCells);
    TableEditor editor(new EditorPane);
    LineList bytes;
    for (const QString& line : lines)
        bytes.push_back(line.toStdString());
    editor.setLines(bytes, Layout(header, definitionCells));
    const TableModel* model = editor.model();

    QVERIFY(editor.tableShown());
    QCOMPARE(model->columnCount(), int(columns.size()));
    QCOMPARE(model->rowCount(), int(rowLabels.size()));
    for (int column = 0; column < columns.size(); ++column)
        QCOMPARE(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), columns[column]);
    for (int row = 0; row < rowLabels.size(); ++row) {
        QCOMPARE(model->headerData(row, Qt::Vertical, Qt::DisplayRole).toString(), rowLabels[row]);
        // The file's line, counted from 1, header line included.
        QCOMPARE(model->headerData(row, Qt::Vertical, Qt::ToolTipRole).toString(),
                 QStringLiteral("Line %1").arg(row + (header ? 2 : 1)));
        const QModelIndex first = model->index(row, 0);
        QCOMPARE(model->data(first, Qt::ToolTipRole).toString(), marks[row]);
        QCOMPARE(model->data(first, Qt::BackgroundRole).isValid(), !marks[row].isEmpty());
        QCOMPARE(model->data(first, Qt::DisplayRole).toString(), firstCells[row]);
    }
    QCOMPARE(editor.bytes(), Join(bytes) + (bytes.back().empty() ? "\n" : ""));
}

// The columns fit the rows in sight once the layout has sized the view, for
// a table given before the editor is shown and one given while it is.
void TableEditorTest::columnsFitTheRowsInSightOnceLaidOut()
{
    const std::string seen(15, 's');
    const std::string unseen(35, 'u');  // narrower than the widest fitted column
    LineList lines = {"id\tname"};
    for (int row = 0; row < 200; ++row)
        lines.push_back(std::to_string(row) + "\tn");
    lines[25] = "24\t" + seen;  // row 24: in sight in an 800 pixel high editor, not before its layout
    lines[191] = "190\t" + unseen;
    for (const bool shownFirst : {false, true}) {
        TableEditor editor(new EditorPane);
        editor.resize(1200, 800);
        if (shownFirst) {
            editor.show();
            QVERIFY(QTest::qWaitForWindowExposed(&editor));
        }
        editor.setLines(lines, Layout(true));
        if (!shownFirst) {
            editor.show();
            QVERIFY(QTest::qWaitForWindowExposed(&editor));
        }
        QTest::qWait(20);
        const TableView* view = editor.tableView();
        QVERIFY2(view->rowAt(view->viewport()->height() - 1) < 0 || view->rowAt(view->viewport()->height() - 1) > 24,
                 "row 24 is in sight");
        const QFontMetrics metrics = view->fontMetrics();
        QVERIFY2(view->columnWidth(1) >= metrics.horizontalAdvance(QString::fromStdString(seen)),
                 qPrintable(QString::number(view->columnWidth(1))));
        QVERIFY2(view->columnWidth(1) < metrics.horizontalAdvance(QString::fromStdString(unseen)),
                 qPrintable(QString::number(view->columnWidth(1))));
    }
}

void TableEditorTest::longCellsAreShownWholeInANarrowColumn()
{
    TableEditor editor(new EditorPane);
    const std::string long_text(70000, 'x');
    editor.resize(600, 400);
    editor.show();
    editor.setLines({"id\tdesc\tn", "1\t" + long_text + "\t2"}, Layout(true));
    editor.tableView()->fitColumns();
    QCOMPARE(editor.model()->data(editor.model()->index(0, 1), Qt::DisplayRole).toString().size(), 70000);
    QCOMPARE(editor.model()->data(editor.model()->index(0, 2), Qt::DisplayRole).toString(), QStringLiteral("2"));
    QVERIFY(editor.tableView()->columnWidth(1) < 400);
    QVERIFY(editor.tableView()->columnWidth(1) > editor.tableView()->columnWidth(2));
    QVERIFY(!editor.tableView()->wordWrap());
}

void TableEditorTest::rowNumbersFollowEmptyLinesAsTheyComeAndGo()
{
    TableEditor editor(new EditorPane);
    editor.setLines({"id", "1", "2", "3"}, Layout(true));
    const auto labels = [&] {
        QStringList shown;
        for (int row = 0; row < editor.model()->rowCount(); ++row)
            shown << editor.model()->headerData(row, Qt::Vertical, Qt::DisplayRole).toString();
        return shown.join(u',');
    };
    editor.showText();
    EditorPane* text = editor.textView();
    const auto typeAt = [&](int block, bool atEnd, const QString& keys, Qt::Key key = Qt::Key_unknown) {
        QTextCursor cursor(text->document()->findBlockByNumber(block));
        if (atEnd)
            cursor.movePosition(QTextCursor::EndOfBlock);
        text->setTextCursor(cursor);
        if (key != Qt::Key_unknown)
            QTest::keyClick(text, key);
        else
            QTest::keyClicks(text, keys);
    };
    typeAt(1, true, {}, Qt::Key_Return);  // an empty line after row 0
    QCOMPARE(labels(), QStringLiteral("0,,1,2"));
    QCOMPARE(editor.model()->rowOfDataRow(2), 3);
    typeAt(4, true, {}, Qt::Key_Return);  // the text now ends with a break: no row
    QCOMPARE(labels(), QStringLiteral("0,,1,2"));
    typeAt(5, true, {}, Qt::Key_Return);  // and now with an empty line
    QCOMPARE(labels(), QStringLiteral("0,,1,2,"));
    typeAt(2, false, QStringLiteral("9"));  // the first empty line gets a value
    QCOMPARE(labels(), QStringLiteral("0,1,2,3,"));
    editor.undo();
    editor.undo();
    editor.undo();
    QCOMPARE(labels(), QStringLiteral("0,,1,2"));
    editor.undo();
    QCOMPARE(labels(), QStringLiteral("0,1,2"));
    QCOMPARE(editor.bytes(), std::string("id\n1\n2\n3"));
}

void TableEditorTest::largeTableFillsItsTextViewWhenFirstShown()
{
    TableEditor editor(new EditorPane);
    const LineList lines = ItemTable(12000);  // about 4 MB
    editor.setLines(lines, Layout(true));
    QVERIFY(editor.textView()->document()->isEmpty());
    // Edited in the Table view before the Text view exists, the edit is there when it is shown.
    editor.model()->setData(editor.model()->index(11999, 75), QStringLiteral("255"), Qt::EditRole);
    editor.showText();
    QCOMPARE(editor.textView()->document()->blockCount(), 12001);
    QCOMPARE(editor.textView()->bytes(), WithCell(lines, 12000, 75, "255"));
    // Typed there, undone from the Table view.
    QTextCursor cursor(editor.textView()->document()->findBlockByNumber(1));
    editor.textView()->setTextCursor(cursor);
    QTest::keyClicks(editor.textView(), QStringLiteral("7"));
    editor.showTable();
    QCOMPARE(editor.model()->data(editor.model()->index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("71000"));
    editor.undo();
    editor.undo();
    QCOMPARE(editor.bytes(), Join(lines));
    QCOMPARE(editor.textView()->bytes(), Join(lines));
}

void TableEditorTest::largeTableIsCountedAsItsRowsAre_data()
{
    QTest::addColumn<bool>("header");
    QTest::newRow("header") << true;
    QTest::newRow("no header") << false;
}

// A large table's rows are counted away from the window's thread, before the
// document has them: the widest row, the empty lines that are no data rows,
// an empty last line, as the model counts a small one.
void TableEditorTest::largeTableIsCountedAsItsRowsAre()
{
    QFETCH(bool, header);
    LineList lines = ItemTable(12000);  // about 4 MB
    lines[5].clear();
    lines[6000] += "\textra";
    lines.emplace_back();
    lines.emplace_back();
    for (const bool large : {true, false}) {
        const LineList shown = large ? lines : LineList(lines.begin(), lines.begin() + 7);
        TableEditor editor(new EditorPane);
        editor.setLines(shown, Layout(header));
        const TableModel* model = editor.model();
        const int first = header ? 1 : 0;  // the block of row 0
        QCOMPARE(model->columnCount(), large ? 77 : 76);
        QCOMPARE(model->rowCount(), int(shown.size()) - first);
        QCOMPARE(model->dataRowCount(), int(shown.size()) - first - (large ? 3 : 1));
        QCOMPARE(model->dataRowNumber(5 - first), std::nullopt);
        QCOMPARE(model->dataRowNumber(6 - first), std::optional<int>(5 - first));
        if (large) {
            QCOMPARE(model->dataRowNumber(model->rowCount() - 1), std::nullopt);
            QCOMPARE(model->data(model->index(6000 - first, 76), Qt::DisplayRole).toString(), QStringLiteral("extra"));
        }
        QCOMPARE(editor.bytes(), Join(shown) + (shown.back().empty() ? "\n" : ""));
    }
}

// A large table's rows are counted in ranges side by side: the ranges join
// into what one pass finds, wherever the cuts fall among the empty lines and
// the widest row.
void TableEditorTest::countsInRangesAreThoseOfOnePass()
{
    const auto onThreads = [](const std::vector<std::function<void()>>& works) {
        std::vector<std::thread> threads;
        for (const std::function<void()>& work : works)
            threads.emplace_back(work);
        for (std::thread& thread : threads)
            thread.join();
    };
    const LineList base = {"", "a\tb", "1\t2", "", "", "3\t4", "5", "6\t7", ""};
    for (const bool header : {true, false}) {
        for (std::size_t widest = 0; widest < base.size(); ++widest) {
            LineList lines = base;
            lines[widest] += "\tx\ty\tz";
            const quillory::BlockList blocks = quillory::PackedBlocks(lines);
            const TableModel::Counts whole = TableModel::countLines(blocks, Layout(header));
            for (const std::size_t parts : {2u, 3u, 4u, 7u, 9u, 64u}) {
                const TableModel::Counts counts = TableModel::countLines(blocks, Layout(header), parts, onThreads);
                QCOMPARE(counts.columns, whole.columns);
                QCOMPARE(counts.emptyBlocks, whole.emptyBlocks);
            }
        }
        // The header line is no empty row, whatever range holds it.
        const TableModel::Counts counts =
            TableModel::countLines(quillory::PackedBlocks(base), Layout(header), 4, onThreads);
        QCOMPARE(counts.columns, 2);
        QCOMPARE(counts.emptyBlocks, header ? std::vector<int>({3, 4, 8}) : std::vector<int>({0, 3, 4, 8}));
    }
    QCOMPARE(TableModel::countLines({}, Layout(true), 8, onThreads).columns, 0);
}

void TableEditorTest::viewsGiveBackTheLinesTheyGot_data()
{
    QTest::addColumn<QByteArray>("text");  // lines separated by LF
    QTest::newRow("plain") << QByteArray("id\tname\n1\tFirebolt");
    QTest::newRow("upper bytes and nbsp") << QByteArray("id\tname\n1\tK\xe4se\xa0\xbb\xac\xab\xff");
    QTest::newRow("empty last line") << QByteArray("id\tname\n1\tx\n\n");
    QTest::newRow("empty cells") << QByteArray("a\tb\tc\n\t\t\n\tx\t");
    QTest::newRow("empty") << QByteArray("");
}

void TableEditorTest::viewsGiveBackTheLinesTheyGot()
{
    QFETCH(QByteArray, text);
    const LineList lines = quillory::SplitLines(text.toStdString());
    for (bool table : {true, false}) {
        TableEditor editor(new EditorPane);
        editor.setLines(lines, table ? Layout(true) : std::nullopt);
        QCOMPARE(quillory::SplitLines(editor.bytes()), lines);
        // A small table's Text view is ready before it is shown.
        QCOMPARE(editor.textView()->bytes(), editor.bytes());
        // The Text view, made when first shown, holds the same text and hands back the same lines.
        editor.showText();
        QCOMPARE(quillory::SplitLines(editor.textView()->bytes()), lines);
        QCOMPARE(quillory::SplitLines(editor.bytes()), lines);
        QVERIFY(!editor.document()->IsModified());
    }
}

void TableEditorTest::typingInACellChangesOnlyThatCell()
{
    WindowFixture fixture;
    TForm1* window = fixture.window.get();
    const LineList lines = ItemTable(40);
    TableEditor* editor = ShowTable(fixture, "items.dat", lines);
    QVERIFY(editor);
    QVERIFY(editor->tableShown());
    QCOMPARE(editor->model()->columnCount(), 76);

    // Typing replaces the cell; Enter moves down, as in a spreadsheet.
    editor->tableView()->goToCell(5, 40);
    TypeIntoCell(editor->tableView(), QStringLiteral("-77"));
    QCOMPARE(window->EditorText(), WithCell(lines, 6, 40, "-77"));
    QCOMPARE(editor->tableView()->currentIndex(), editor->model()->index(6, 40));
    QVERIFY(editor->document()->IsModified());

    // F2 edits the text in place; Tab commits and moves right.
    editor->tableView()->goToCell(0, 1);
    QTest::keyClick(editor->tableView(), Qt::Key_F2);
    QLineEdit* cell = OpenCellEditor(editor->tableView());
    QVERIFY(cell);
    QTest::keyClick(cell, Qt::Key_End);
    TypeKeys(cell, QStringLiteral("\u00e9"));
    QTest::keyClick(cell, Qt::Key_Tab);
    QCoreApplication::processEvents();
    LineList expected = lines;
    expected[6] = quillory::WithCell(expected[6], 40, "-77");
    expected[1] = quillory::WithCell(expected[1], 1,
                                     "K\xe4se \xa0"
                                     "0\xe9");
    QCOMPARE(window->EditorText(), Join(expected));
    QCOMPARE(editor->tableView()->currentIndex(), editor->model()->index(0, 2));
}

void TableEditorTest::editingKeysMoveAndEmptyCells()
{
    TableEditor editor(new EditorPane);
    editor.show();
    const LineList lines = {"a\tb\tc", "1\t2\t3", "4\t5\t6", "7"};
    editor.setLines(lines, Layout(true));
    TableView* view = editor.tableView();

    // Delete empties the selected cells, as one step; a cell a short row lacks stays absent.
    view->goToCell(1, 1);
    view->selectionModel()->select(QItemSelection(editor.model()->index(1, 1), editor.model()->index(2, 2)),
                                   QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(editor.bytes(), std::string("a\tb\tc\n1\t2\t3\n4\t\t\n7"));
    editor.undo();
    QCOMPARE(editor.bytes(), Join(lines));
    editor.redo();
    QCOMPARE(editor.bytes(), std::string("a\tb\tc\n1\t2\t3\n4\t\t\n7"));

    // Enter and Shift+Enter outside an edit move down and up.
    view->goToCell(0, 0);
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(view->currentIndex().row(), 1);
    QTest::keyClick(view, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(view->currentIndex().row(), 0);

    // Writing into a cell the row lacks adds just the tabs up to it.
    editor.model()->setData(editor.model()->index(2, 2), QStringLiteral("z"), Qt::EditRole);
    QCOMPARE(editor.bytes(), std::string("a\tb\tc\n1\t2\t3\n4\t\t\n7\t\tz"));
    QCOMPARE(editor.model()->data(editor.model()->index(2, 0), Qt::ToolTipRole).toString(), QString());
}

void TableEditorTest::undoAndRedoSpanBothViews()
{
    WindowFixture fixture;
    TForm1* window = fixture.window.get();
    const LineList lines = {"id\tname", "1\tFirebolt", "2\tIce"};
    TableEditor* editor = ShowTable(fixture, "skills.dat", lines);
    QVERIFY(editor);
    editor->tableView()->setFocus();
    editor->tableView()->goToCell(0, 1);
    TypeIntoCell(editor->tableView(), QStringLiteral("Flame"));
    QCOMPARE(window->EditorText(), std::string("id\tname\n1\tFlame\n2\tIce"));

    // Ctrl+Tab to the Text view: it shows the edit, and its Ctrl+Z undoes it.
    QTest::keyClick(editor->tableView(), Qt::Key_Tab, Qt::ControlModifier);
    QVERIFY(!editor->tableShown());
    QCOMPARE(window->RzMemo1->toPlainText(), QStringLiteral("id\tname\n1\tFlame\n2\tIce"));
    QTest::keyClick(window->RzMemo1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window->RzMemo1->toPlainText(), QStringLiteral("id\tname\n1\tFirebolt\n2\tIce"));
    QVERIFY(!editor->document()->IsModified());
    QTest::keyClick(window->RzMemo1, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(window->EditorText(), std::string("id\tname\n1\tFlame\n2\tIce"));

    // Typed in the Text view (a word is one step, a new line another), undone from the Table view.
    QTextCursor cursor(window->RzMemo1->document()->findBlockByNumber(2));
    cursor.movePosition(QTextCursor::EndOfBlock);
    window->RzMemo1->setTextCursor(cursor);
    QTest::keyClicks(window->RzMemo1, QStringLiteral("berg"));
    QTest::keyClick(window->RzMemo1, Qt::Key_Return);
    QTest::keyClicks(window->RzMemo1, QStringLiteral("3\tFog"));
    QCOMPARE(window->EditorText(), std::string("id\tname\n1\tFlame\n2\tIceberg\n3\tFog"));
    QTest::keyClick(window->RzMemo1, Qt::Key_Tab, Qt::ControlModifier);
    QVERIFY(editor->tableShown());
    QCOMPARE(editor->model()->rowCount(), 3);
    QCOMPARE(editor->model()->data(editor->model()->index(2, 1), Qt::DisplayRole).toString(), QStringLiteral("Fog"));
    fixture.action("Undo1")->trigger();  // "3\tFog" typed
    fixture.action("Undo1")->trigger();  // the line break
    QCOMPARE(window->EditorText(), std::string("id\tname\n1\tFlame\n2\tIceberg"));
    QCOMPARE(editor->model()->rowCount(), 2);
    fixture.action("RzGroup2Items0")->trigger();  // the command bar's Undo: "berg"
    QCOMPARE(window->EditorText(), std::string("id\tname\n1\tFlame\n2\tIce"));
    fixture.action("Redo1")->trigger();
    QCOMPARE(window->EditorText(), std::string("id\tname\n1\tFlame\n2\tIceberg"));
    fixture.action("N121")->trigger();  // the context menu's pair
    fixture.action("Redo2")->trigger();
    QCOMPARE(window->EditorText(), std::string("id\tname\n1\tFlame\n2\tIceberg"));
    editor->showText();
    QCOMPARE(window->RzMemo1->toPlainText(), QStringLiteral("id\tname\n1\tFlame\n2\tIceberg"));
}

void TableEditorTest::pasteFillsABlockAndAddsRows()
{
    TableEditor editor(new EditorPane);
    editor.show();
    editor.setLines({"a\tb\tc", "1\t2\t3", "4\t5\t6", ""}, Layout(true));
    TableView* view = editor.tableView();

    // A block as a spreadsheet copies it (CR LF, final break) lands in the same cells.
    view->goToCell(0, 1);
    QApplication::clipboard()->setText(QStringLiteral("x\ty\r\nz\tw\r\n"));
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editor.bytes(), std::string("a\tb\tc\n1\tx\ty\n4\tz\tw\n\n"));
    editor.undo();
    QCOMPARE(editor.bytes(), std::string("a\tb\tc\n1\t2\t3\n4\t5\t6\n\n"));

    // Past the last row and column: rows are added before the final break, cells padded.
    view->goToCell(1, 2);
    QVERIFY(view->pasteText(QStringLiteral("p\tq\nr\ns")));
    QCOMPARE(editor.bytes(), std::string("a\tb\tc\n1\t2\t3\n4\t5\tp\tq\n\t\tr\n\t\ts\n"));
    QCOMPARE(editor.model()->rowCount(), 4);
    editor.undo();
    QCOMPARE(editor.bytes(), std::string("a\tb\tc\n1\t2\t3\n4\t5\t6\n\n"));

    // A header with nothing after it, not even a break.
    editor.setLines({"a\tb"}, Layout(true));
    QVERIFY(view->pasteText(QStringLiteral("1\t2")));
    QCOMPARE(editor.bytes(), std::string("a\tb\n1\t2"));
}

void TableEditorTest::pasteAndFillActOnTheSelection_data()
{
    // The selection: from the cell (row, column) by Shift+arrow keys; then
    // what is done: "paste <clipboard>", "type <text>" (with Ctrl+Enter) or
    // "fill down" (Ctrl+D); the table after it.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QByteArray>("expected");
    const QList<int> rightDown = {Qt::Key_Right, Qt::Key_Down};
    // A 3x2 block over a 2x2 selection starts at its top-left cell; the count column is untouched.
    QTest::newRow("block from the top-left") << 0 << 3 << rightDown << "paste"
                                             << "p\tq\nr\ts\nt\tu\n"
                                             << QByteArray("id\tname\tcnt\ta\tb\n1\tx\t2\tp\tq\n2\ty\t2\tr\ts\n"
                                                           "3\tz\t2\tt\tu\n4\tw\t2\t40\t41");
    // Selected upwards and leftwards, the top-left is still where the block goes.
    QTest::newRow("selected backwards") << 1 << 4 << QList<int>{Qt::Key_Left, Qt::Key_Up} << "paste"
                                        << "p\tq\nr\ts"
                                        << QByteArray("id\tname\tcnt\ta\tb\n1\tx\t2\tp\tq\n2\ty\t2\tr\ts\n"
                                                      "3\tz\t2\t30\t31\n4\tw\t2\t40\t41");
    QTest::newRow("one value fills") << 1 << 1 << QList<int>{Qt::Key_Down, Qt::Key_Down} << "paste"
                                     << "same\r\n"
                                     << QByteArray("id\tname\tcnt\ta\tb\n1\tx\t2\t10\t11\n2\tsame\t2\t20\t21\n"
                                                   "3\tsame\t2\t30\t31\n4\tsame\t2\t40\t41");
    QTest::newRow("Ctrl+Enter fills") << 0 << 3 << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right}
                                      << "type"
                                      << "-9\u00e9"
                                      << QByteArray("id\tname\tcnt\ta\tb\n1\tx\t2\t-9\xe9\t-9\xe9\n"
                                                    "2\ty\t2\t-9\xe9\t-9\xe9\n3\tz\t2\t-9\xe9\t-9\xe9\n"
                                                    "4\tw\t2\t-9\xe9\t-9\xe9");
    QTest::newRow("Ctrl+D fills down") << 1 << 3 << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Right} << "fill down"
                                       << ""
                                       << QByteArray("id\tname\tcnt\ta\tb\n1\tx\t2\t10\t11\n2\ty\t2\t20\t21\n"
                                                     "3\tz\t2\t20\t21\n4\tw\t2\t20\t21");
}

void TableEditorTest::pasteAndFillActOnTheSelection()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QList<int>, keys);
    QFETCH(QString, action);
    QFETCH(QString, argument);
    QFETCH(QByteArray, expected);
    WindowFixture fixture;
    TForm1* window = fixture.window.get();
    const LineList lines = {"id\tname\tcnt\ta\tb", "1\tx\t2\t10\t11", "2\ty\t2\t20\t21", "3\tz\t2\t30\t31",
                            "4\tw\t2\t40\t41"};
    TableEditor* editor = ShowTable(fixture, "skills.dat", lines);
    QVERIFY(editor);
    TableView* view = editor->tableView();
    view->setFocus();
    view->goToCell(row, column);
    for (int key : keys)
        QTest::keyClick(view, Qt::Key(key), Qt::ShiftModifier);

    if (action == "paste") {
        QApplication::clipboard()->setText(argument);
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    } else if (action == "type") {
        TypeIntoCell(view, argument, false);
        QLineEdit* cell = OpenCellEditor(view);
        QVERIFY(cell);
        QTest::keyClick(cell, Qt::Key_Return, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QVERIFY(!OpenCellEditor(view));
    } else {
        QTest::keyClick(view, Qt::Key_D, Qt::ControlModifier);
    }
    QCOMPARE(QByteArray::fromStdString(window->EditorText()), expected);
    // One step: one undo gives the table back.
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window->EditorText(), Join(lines));
    QVERIFY(!editor->document()->IsModified());
}

void TableEditorTest::copyGivesTheBlockAsTabSeparatedText()
{
    TableEditor editor(new EditorPane);
    editor.show();
    editor.setLines({"a\tb\tc", "1\t2\t3", "4\t\xe4\t6", "\"x\"\ta\"b\t\""}, Layout(true));
    TableView* view = editor.tableView();
    view->selectionModel()->select(QItemSelection(editor.model()->index(0, 1), editor.model()->index(1, 2)),
                                   QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("2\t3\n\u00e4\t6\n"));
    // A cell with quotes goes in quotes, its own doubled, as spreadsheets copy and paste it.
    view->selectionModel()->select(QItemSelection(editor.model()->index(2, 0), editor.model()->index(2, 2)),
                                   QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("\"\"\"x\"\"\"\t\"a\"\"b\"\t\"\"\"\""));
    view->goToCell(0, 0);
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editor.bytes(), std::string("a\tb\tc\n\"x\"\ta\"b\t\"\n4\t\xe4\t6\n\"x\"\ta\"b\t\""));
    editor.undo();
    // Quotes that do not make a quoted cell are the cell's own.
    view->goToCell(0, 0);
    QVERIFY(view->pasteText(QStringLiteral("\"a\"b\"\t\"\t\"\"\"")));
    QCOMPARE(editor.bytes(), std::string("a\tb\tc\n\"a\"b\"\t\"\t\"\"\"\n4\t\xe4\t6\n\"x\"\ta\"b\t\""));
    editor.undo();
    view->selectionModel()->select(QItemSelection(editor.model()->index(0, 1), editor.model()->index(1, 2)),
                                   QItemSelectionModel::ClearAndSelect);
    // Cut empties the cells; pasted back, the block is where it was.
    QTest::keyClick(view, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(editor.bytes(), std::string("a\tb\tc\n1\t\t\n4\t\t\n\"x\"\ta\"b\t\""));
    view->goToCell(0, 1);
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editor.bytes(), std::string("a\tb\tc\n1\t2\t3\n4\t\xe4\t6\n\"x\"\ta\"b\t\""));
}

void TableEditorTest::unholdableCharactersAreRefusedWhereTheyEnter()
{
    WindowFixture fixture;
    TForm1* window = fixture.window.get();
    const std::string original = "id\tname\n1\tFirebolt";
    TableEditor* editor = ShowTable(fixture, "skills.dat", quillory::SplitLines(original));
    QVERIFY(editor);
    const QString euro =
        QStringLiteral("Not entered: the table's 8-bit text cannot hold the character \"\u20ac\" (U+20AC)");

    // In a cell: typed (the first key, and a key in the open editor), pasted into the editor.
    editor->tableView()->goToCell(0, 1);
    TypeKeys(editor->tableView(), QStringLiteral("\u20ac"));
    QCOMPARE(StatusText(window), euro);
    QVERIFY(!editor->tableView()->isEditingCell());
    window->statusBar()->clearMessage();
    TypeIntoCell(editor->tableView(), QStringLiteral("Fire\u20acbolt"), false);
    QCOMPARE(StatusText(window), euro);
    QLineEdit* cell = OpenCellEditor(editor->tableView());
    QVERIFY(cell);
    QCOMPARE(cell->text(), QStringLiteral("Firebolt"));
    // A block pasted into the open cell is split into cells from there; the
    // cell's unfinished edit gives way to it.
    QApplication::clipboard()->setText(QStringLiteral("Ash\t3\n"));
    QTest::keyClick(cell, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(!editor->tableView()->isEditingCell());
    QCOMPARE(window->EditorText(), std::string("id\tname\n1\tAsh\t3"));
    editor->undo();
    // Text with a break set into the cell editor any other way is refused.
    TypeIntoCell(editor->tableView(), QStringLiteral("x"), false);
    cell = OpenCellEditor(editor->tableView());
    cell->insert(QStringLiteral("a\tb"));
    QVERIFY(StatusText(window).startsWith("Not entered: a cell cannot hold a tab or line break"));
    QCOMPARE(cell->text(), QStringLiteral("x"));
    QTest::keyClick(cell, Qt::Key_Escape);

    // Pasted into the table; then in the Text view, typed and pasted.
    window->statusBar()->clearMessage();
    QVERIFY(!editor->tableView()->pasteText(QStringLiteral("ok\t\U0001F600")));
    QCOMPARE(StatusText(window),
             QStringLiteral("Not entered: the table's 8-bit text cannot hold the character \"\U0001F600\" (U+1F600)"));
    editor->showText();
    window->RzMemo1->moveCursor(QTextCursor::End);
    window->statusBar()->clearMessage();
    TypeKeys(window->RzMemo1, QStringLiteral("\u20ac"));
    QCOMPARE(StatusText(window), euro);
    QApplication::clipboard()->setText(QStringLiteral("x\u0100y"));
    window->RzMemo1->paste();
    QCOMPARE(StatusText(window),
             QStringLiteral("Not entered: the table's 8-bit text cannot hold the character \"\u0100\" (U+0100)"));
    QCOMPARE(window->EditorText(), original);
    QVERIFY(!editor->document()->IsModified());

    // What the table holds goes in: Latin-1, tabs and line breaks in the Text view.
    QApplication::clipboard()->setText(QStringLiteral("\t\u00e9\n2\tIce"));
    window->RzMemo1->paste();
    QCOMPARE(window->EditorText(), original + "\t\xe9\n2\tIce");
}

void TableEditorTest::findAndReplaceInBothViews()
{
    WindowFixture fixture;
    // Ctrl+F opens the dialog; case-insensitive, all columns, row by row.
    const auto [window, editor, view, dialog] =
        ShowTableAndFind(fixture, {"id\tname\tnote", "1\tFire\tfire bolt", "2\tIce\tFIRE", "3\tfire\tx"}, 0, 0);
    QVERIFY(dialog);
    dialog->findChild<QLineEdit*>(QStringLiteral("FindText"))->setText(QStringLiteral("fire"));
    auto* next = dialog->findChild<QPushButton*>(QStringLiteral("FindNextButton"));
    next->click();
    QCOMPARE(view->currentIndex(), editor->model()->index(0, 1));
    QTest::keyClick(window, Qt::Key_F3);
    QCOMPARE(view->currentIndex(), editor->model()->index(0, 2));
    QTest::keyClick(window, Qt::Key_F3);
    QCOMPARE(view->currentIndex(), editor->model()->index(1, 2));
    QTest::keyClick(window, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(view->currentIndex(), editor->model()->index(0, 2));

    // Whole cell, case-sensitive, one column; the header line is not searched.
    dialog->findChild<QCheckBox*>(QStringLiteral("WholeCell"))->setChecked(true);
    dialog->findChild<QCheckBox*>(QStringLiteral("MatchCase"))->setChecked(true);
    auto* column = dialog->findChild<QComboBox*>(QStringLiteral("FindColumn"));
    column->setCurrentIndex(column->findText(QStringLiteral("name")));
    next->click();
    QCOMPARE(view->currentIndex(), editor->model()->index(2, 1));
    next->click();  // wraps round to itself
    QCOMPARE(view->currentIndex(), editor->model()->index(2, 1));
    dialog->findChild<QLineEdit*>(QStringLiteral("FindText"))->setText(QStringLiteral("name"));
    next->click();
    QCOMPARE(StatusText(window), QStringLiteral("Not found: name"));

    // Ctrl+H: replace all is one undo step.
    QTest::keyClick(window, Qt::Key_H, Qt::ControlModifier);
    QVERIFY(dialog->findChild<QLineEdit*>(QStringLiteral("ReplaceText"))->isVisible());
    dialog->findChild<QCheckBox*>(QStringLiteral("WholeCell"))->setChecked(false);
    dialog->findChild<QCheckBox*>(QStringLiteral("MatchCase"))->setChecked(false);
    column->setCurrentIndex(0);
    dialog->findChild<QLineEdit*>(QStringLiteral("FindText"))->setText(QStringLiteral("fire"));
    dialog->findChild<QLineEdit*>(QStringLiteral("ReplaceText"))->setText(QStringLiteral("Frost"));
    dialog->findChild<QPushButton*>(QStringLiteral("ReplaceAllButton"))->click();
    QCOMPARE(window->EditorText(), std::string("id\tname\tnote\n1\tFrost\tFrost bolt\n2\tIce\tFrost\n3\tFrost\tx"));
    QCOMPARE(StatusText(window), QStringLiteral("Replaced 4 of fire"));
    window->editor()->undo();
    QCOMPARE(window->EditorText(), std::string("id\tname\tnote\n1\tFire\tfire bolt\n2\tIce\tFIRE\n3\tfire\tx"));

    // In the Text view: the match is selected text; Replace changes it and moves on.
    editor->showText();
    window->RzMemo1->moveCursor(QTextCursor::Start);
    QVERIFY(editor->find({QStringLiteral("ice"), false, false, -1}, false));
    QCOMPARE(window->RzMemo1->textCursor().selectedText(), QStringLiteral("Ice"));
    QVERIFY(editor->find({QStringLiteral("fire"), false, false, -1}, false));
    QCOMPARE(window->RzMemo1->textCursor().selectedText(), QStringLiteral("FIRE"));
    editor->replace({QStringLiteral("fire"), false, false, -1}, QStringLiteral("Mist"));
    QCOMPARE(window->EditorText(), std::string("id\tname\tnote\n1\tFire\tfire bolt\n2\tIce\tMist\n3\tfire\tx"));
    QCOMPARE(window->RzMemo1->textCursor().selectedText(), QStringLiteral("fire"));
    QCOMPARE(window->RzMemo1->textCursor().blockNumber(), 3);
    // A replacement the table cannot hold is refused as typing is.
    QCOMPARE(editor->replaceAll({QStringLiteral("fire"), false, false, -1}, QStringLiteral("\u20ac")), 0);
    QVERIFY(StatusText(window).startsWith("Not entered"));
}

void TableEditorTest::findKeepsTheMatchInSightAndSaysWhenItWrapped()
{
    WindowFixture fixture;
    const auto [window, editor, view, dialog] =
        ShowTableAndFind(fixture, {"id\tname\tnote", "1\tFire\tx", "2\tIce\ty", "3\tStone\tz"}, 0, 2);
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    dialog->findChild<QLineEdit*>(QStringLiteral("FindText"))->setText(QStringLiteral("ice"));

    // The dialog lies over the cell that will match.
    const QModelIndex ice = editor->model()->index(1, 1);
    const QRect cell = view->visualRect(ice);
    const QRect area(view->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    dialog->move(area.center() - QPoint(dialog->frameGeometry().width() / 2, dialog->frameGeometry().height() / 2));
    QTRY_VERIFY(dialog->frameGeometry().intersects(area));
    dialog->findChild<QPushButton*>(QStringLiteral("FindNextButton"))->click();
    QCOMPARE(view->currentIndex(), ice);
    QTRY_VERIFY2(!dialog->frameGeometry().intersects(area), "the dialog still covers the match");
    QCOMPARE(StatusText(window), QString());

    // Past the last match: found again from the top, and said so; backward from the bottom.
    view->goToCell(2, 1);
    fixture.action("FindNext1")->trigger();  // F3
    QCOMPARE(view->currentIndex(), ice);
    QCOMPARE(StatusText(window), QStringLiteral("Passed the end; found again from the top: ice"));
    view->goToCell(0, 1);
    fixture.action("FindPrevious1")->trigger();  // Shift+F3
    QCOMPARE(view->currentIndex(), ice);
    QCOMPARE(StatusText(window), QStringLiteral("Passed the start; found again from the bottom: ice"));
    fixture.action("FindNext1")->trigger();  // F3
    QCOMPARE(view->currentIndex(), ice);     // the only match, reached once round the table
    QCOMPARE(StatusText(window), QStringLiteral("Passed the end; found again from the top: ice"));
}

void TableEditorTest::goToRowIdAndLine()
{
    WindowFixture fixture;
    TForm1* window = fixture.window.get();
    TableEditor* editor = ShowTable(fixture, "skills.dat", {"id\tname", "1000\ta", "", "1001\tb", "1002\tc", "?\td"});
    QVERIFY(editor);

    const auto goTo = [&](const QString& value, int kind) {
        DialogAnswer<GoToDialog> answer([&](GoToDialog* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("GoToValue"))->setText(value);
            dialog->findChild<QComboBox*>(QStringLiteral("GoToKind"))->setCurrentIndex(kind);
            dialog->accept();
        });
        QTest::keyClick(window, Qt::Key_G, Qt::ControlModifier);
        QVERIFY(answer.answered());
        window->activateWindow();  // back from the dialog, for the next shortcut
        QVERIFY(QTest::qWaitForWindowActive(window));
    };
    // Data row 2 as qxasm counts it: the empty line is no row.
    goTo(QStringLiteral("2"), 0);
    QCOMPARE(editor->tableView()->currentIndex().row(), 3);
    goTo(QStringLiteral("1001"), 1);
    QCOMPARE(editor->tableView()->currentIndex(), editor->model()->index(2, 0));
    goTo(QStringLiteral("9"), 0);
    QCOMPARE(StatusText(window), QStringLiteral("No data row 9"));
    goTo(QStringLiteral("\u20ac"), 1);  // no "?" stands in for it
    QCOMPARE(StatusText(window), QStringLiteral("No row with \u20ac in its first column"));
    QCOMPARE(editor->tableView()->currentIndex(), editor->model()->index(2, 0));

    editor->showText();
    goTo(QStringLiteral("4"), 0);
    QCOMPARE(window->RzMemo1->textCursor().blockNumber(), 3);
    goTo(QStringLiteral("0"), 0);
    QCOMPARE(StatusText(window), QStringLiteral("No line 0"));
}

void TableEditorTest::shortcutsAndMnemonics()
{
    WindowFixture fixture;
    const std::pair<const char*, QKeySequence> shortcuts[] = {
        {"OpenFile1", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"SaveFile1", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"SaveTXTfile1", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"Exit1", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"Undo1", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"Redo1", QKeySequence(Qt::CTRL | Qt::Key_Y)},
        {"NFO1", QKeySequence(Qt::Key_F1)},
        {"Find1", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"FindNext1", QKeySequence(Qt::Key_F3)},
        {"FindPrevious1", QKeySequence(Qt::SHIFT | Qt::Key_F3)},
        {"Replace1", QKeySequence(Qt::CTRL | Qt::Key_H)},
        {"GoTo1", QKeySequence(Qt::CTRL | Qt::Key_G)},
        {"CheckTable1", QKeySequence(Qt::Key_F7)},
        {"SwitchView1", QKeySequence(Qt::CTRL | Qt::Key_Tab)},
        {"ZoomIn1", QKeySequence(Qt::CTRL | Qt::Key_Plus)},
        {"ZoomOut1", QKeySequence(Qt::CTRL | Qt::Key_Minus)},
        {"ZoomReset1", QKeySequence(Qt::CTRL | Qt::Key_0)},
    };
    for (const auto& [name, keys] : shortcuts) {
        QAction* action = fixture.action(name);
        QVERIFY2(action, name);
        QCOMPARE(action->shortcut(), keys);
    }
    // Every menu of the bar has its mnemonic, each a different letter.
    QSet<QChar> letters;
    for (QAction* menu : fixture.window->menuBar()->actions()) {
        const qsizetype amp = menu->text().indexOf(u'&');
        QVERIFY2(amp >= 0 && amp + 1 < menu->text().size(), qPrintable(menu->text()));
        const QChar letter = menu->text().at(amp + 1).toLower();
        QVERIFY2(!letters.contains(letter), qPrintable(menu->text()));
        letters.insert(letter);
    }

    // F7 with no table open says so; the keys reach their commands from the window.
    fixture.window->show();
    QVERIFY(QTest::qWaitForWindowActive(fixture.window.get()));
    QTest::keyClick(fixture.window.get(), Qt::Key_F7);
    QCOMPARE(StatusText(fixture.window.get()), QStringLiteral("Check table: no DAT table is open"));
    bool asked = false;
    DialogAnswer<TAboutBox> about([&](TAboutBox* box) {
        asked = true;
        box->reject();
    });
    QTest::keyClick(fixture.window.get(), Qt::Key_F1);
    QVERIFY(asked);
    fixture.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fixture.window.get()));
    QTest::keyClick(fixture.window.get(), Qt::Key_O, Qt::ControlModifier);
    QVERIFY(fixture.prompts.asked.value(0).startsWith("open "));
}

void TableEditorTest::zoomIsKeptInTheSettingsFile()
{
    QTemporaryDir dir;
    int size = 0;
    {
        WindowFixture fixture;
        fixture.window->show();
        QVERIFY(QTest::qWaitForWindowActive(fixture.window.get()));
        size = fixture.window->RzMemo1->font().pointSize();
        QTest::keyClick(fixture.window.get(), Qt::Key_Plus, Qt::ControlModifier);
        QTest::keyClick(fixture.window.get(), Qt::Key_Equal, Qt::ControlModifier);
        QTest::keyClick(fixture.window.get(), Qt::Key_Plus, Qt::ControlModifier);
        QTest::keyClick(fixture.window.get(), Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(fixture.window->RzMemo1->font().pointSize(), size + 2);
        QCOMPARE(fixture.window->editor()->tableView()->font().pointSize(), size + 2);
        fixture.window->close();
        const QByteArray saved = ReadAll(fixture.dir.filePath(QStringLiteral("quillory.ini")));
        QVERIFY2(saved.contains("[Editor]\r\nZoom=2\r\n"), saved.constData());
        // The next start, with this settings file, comes back at the same size.
        TForm1::Environment environment;
        environment.paths = quillory::MakePaths(dir.path().toStdString());
        environment.placementFile = fixture.dir.filePath(QStringLiteral("quillory.ini"));
        environment.lockFile = dir.filePath(QStringLiteral("quillory.lock"));
        environment.prompts = &fixture.prompts;
        TForm1 again(environment);
        again.startUp();
        QCOMPARE(again.RzMemo1->font().pointSize(), size + 2);
        again.editor()->zoomReset();
        QCOMPARE(again.RzMemo1->font().pointSize(), size);
    }
}

void TableEditorTest::statusBarNamesRowColumnAndType()
{
    WindowFixture fixture;
    TForm1* window = fixture.window.get();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    window->session().CurrentFileName = "skills.dat";
    QDir().mkpath(QString::fromStdString(window->paths().work));
    QFile exported(QString::fromStdString(window->paths().work + "new-skills.ddf"));
    QVERIFY(exported.open(QIODevice::WriteOnly));
    exported.write("HEADER = YES;\n{\n\tUINT id;\n\tASCF name;\n\tINT costs[2];\n}\n");
    exported.close();
    window->SetEditorLines({"id\tname\tcosts[0]\tcosts[1]", "1\ta\t5\t6", "", "2\tb\t7\t8"});
    auto* position = window->findChild<QLabel*>(QStringLiteral("CellPosition"));
    TableEditor* editor = window->editor();
    editor->tableView()->goToCell(2, 3);
    QCOMPARE(position->text(), QStringLiteral("Row 1  |  costs[1]  |  INT"));
    QCOMPARE(editor->model()->headerData(3, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("INT costs"));
    editor->tableView()->goToCell(1, 0);
    QCOMPARE(position->text(), QStringLiteral("Empty line  |  id  |  UINT"));
    editor->showText();
    QCOMPARE(position->text(), QStringLiteral("Line 3, column 1"));

    // Without the open's export there is nothing to check with: F7 says so.
    QVERIFY(exported.remove());
    QTest::keyClick(window, Qt::Key_F7);
    QCOMPARE(StatusText(window),
             QStringLiteral("Check table: the definition exported by the open is gone; open the file again"));
}

void TableEditorTest::liveCheckMarksRefusedCellsAsTheyAreTyped()
{
    WindowFixture fixture;
    TForm1* window = fixture.window.get();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QVERIFY(WriteExport(window, "skills.dat",
                        "HEADER = YES;\n{\n\tUINT id;\n\tUCHAR flags[2];\n\tMTX m;\n\t\tSOFTT = 1;\n"
                        "\t\tSOFTM = 1;\n}\n"));
    window->session().CurrentFileName = "skills.dat";
    window->SetEditorLines(
        {"id\tflags[0]\tflags[1]\tm_cntm\tm_m[0]\tm_cntt\tm_t[0]", "1\t0\t0\t1\ta\t0\t", "2\t0\t0\t0\t\t0\t"});
    TableEditor* editor = window->editor();
    TableModel* model = editor->model();
    TableView* view = editor->tableView();
    QVERIFY(editor->tableShown());
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 7; ++column)
            QVERIFY(model->data(model->index(row, column), TableModel::RefusalRole).isNull());

    // Typed and committed: the cell is marked, its tooltip and the status bar say why.
    view->setFocus();
    view->goToCell(0, 1);
    TypeIntoCell(view, QStringLiteral("300"));
    const QString reason = QStringLiteral("Value 300 does not fit UCHAR (-128 to 255).");
    QCOMPARE(StatusText(window), QStringLiteral("Row 0, flags[0]: ") + reason);
    const QModelIndex refused = model->index(0, 1);
    QCOMPARE(model->data(refused, TableModel::RefusalRole).toString(), reason);
    QCOMPARE(model->data(refused, Qt::ToolTipRole).toString(), reason);
    const QImage shown = view->viewport()->grab().toImage();
    const QRect cell = view->visualRect(refused);
    QCOMPARE(QColor(shown.pixel(cell.topRight() + QPoint(-1, 1))), QColor(220, 0, 0));
    QVERIFY(QColor(shown.pixel(view->visualRect(model->index(0, 2)).topRight() + QPoint(-1, 1))) != QColor(220, 0, 0));

    // Back on the cell, the status bar says it again; undone, the mark goes.
    window->statusBar()->clearMessage();
    view->goToCell(0, 1);
    QCOMPARE(StatusText(window), QStringLiteral("Row 0, flags[0]: ") + reason);
    editor->undo();
    QVERIFY(model->data(refused, TableModel::RefusalRole).isNull());

    // A count against its slots, and a name past its count: the rows of the list are checked too.
    view->goToCell(1, 3);
    TypeIntoCell(view, QStringLiteral("2"));
    QCOMPARE(StatusText(window),
             QStringLiteral("Row 1, m_cntm: Mesh count 2 of MTX field 'm' is out of range (0 to 1)."));
    editor->undo();
    view->goToCell(1, 4);
    TypeIntoCell(view, QStringLiteral("b"));
    QCOMPARE(StatusText(window), QStringLiteral("Row 1, m_m[0]: Beyond the mesh count 0: this cell must be empty."));
}

void TableEditorTest::tableThatCannotGoBackOpensReadOnly()
{
    WindowFixture fixture;
    TForm1* window = fixture.window.get();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QVERIFY(WriteExport(window, "skills.dat",
                        "HEADER = YES;\n{\n\tUINT id;\n\t\tORD = 2;\n\tINT cost;\n\t\tORD = 1;\n}\n"));
    window->session().CurrentFileName = "skills.dat";
    const LineList lines = {"cost\tid", "5\t1", "7\t2"};
    window->SetEditorLines(lines);
    TableEditor* editor = window->editor();
    TableView* view = editor->tableView();
    QVERIFY(editor->tableShown());
    QVERIFY(editor->isReadOnly());
    QVERIFY(editor->readOnlyBar()->isVisible());
    QCOMPARE(editor->readOnlyBar()->text(),
             QStringLiteral("Read only: qxasm cannot turn this table back into the DAT file. Field 'cost' is moved by "
                            "ORD, so its table cannot be read back (set ORD_IGNORE = YES)."));
    // The export's fields are not this table's columns: no types, no marks.
    QVERIFY(!editor->model()->fieldOfColumn(0));

    view->setFocus();
    view->goToCell(0, 0);
    TypeKeys(view, QStringLiteral("9"));
    QVERIFY(!OpenCellEditor(view));
    QVERIFY(StatusText(window).startsWith("This table is read-only: Field 'cost' is moved by ORD"));
    QTest::keyClick(view, Qt::Key_Delete);
    QApplication::clipboard()->setText(QStringLiteral("8"));
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(editor->replaceAll({QStringLiteral("5"), false, false, -1}, QStringLiteral("6")), 0);
    editor->showText();
    QVERIFY(window->RzMemo1->isReadOnly());
    QTest::keyClicks(window->RzMemo1, QStringLiteral("x"));
    QCOMPARE(window->EditorText(), Join(lines));
    QVERIFY(!editor->document()->IsModified());

    // The next table that goes back is editable again, without the bar.
    QVERIFY(WriteExport(window, "skills.dat", "HEADER = YES;\n{\n\tUINT id;\n\tINT cost;\n}\n"));
    window->SetEditorLines({"id\tcost", "1\t5"});
    QVERIFY(!editor->isReadOnly());
    QVERIFY(editor->readOnlyBar()->isHidden());
    QVERIFY(!window->RzMemo1->isReadOnly());
}

void TableEditorTest::openWithAHidingDefinitionIsReadOnly()
{
    // The chronicle's weapons definition with its last field hidden: qxdisasm
    // writes the table without it, and its export says so.
    StagedWindow staged;
    const QString definition = staged.home + "/Qx Asm & Dis-Asm 0981/C6/weapons.ddf";
    QByteArray text = ReadAll(definition);
    QVERIFY(text.contains("\tUNICODE desc;\n"));
    text.replace("\tUNICODE desc;\n", "\tUNICODE desc;\n\t\tORD = OFF;\n");
    QFile file(definition);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    TForm1* window = staged.showWithSample("weapons.dat");
    QVERIFY(window);
    TableEditor* editor = window->editor();
    QVERIFY(editor->tableShown());
    QVERIFY(editor->isReadOnly());
    QVERIFY(editor->readOnlyBar()->isVisible());
    QVERIFY2(editor->readOnlyBar()->text().endsWith(
                 "Field 'desc' is hidden by ORD = OFF, so its table cannot be read back (set ORD_IGNORE = YES)."),
             qPrintable(editor->readOnlyBar()->text()));
    QVERIFY(!editor->model()->flags(editor->model()->index(0, 0)).testFlag(Qt::ItemIsEditable));
}

void TableEditorTest::samplesRoundTripByteForByte()
{
    for (const char* sample : {"weapons.dat", "skills.dat"}) {
        StagedWindow staged;
        TForm1* window = staged.showWithSample(sample);
        QVERIFY(window);
        TableEditor* editor = window->editor();
        QVERIFY2(editor->tableShown(), sample);
        const std::string opened = window->EditorText();
        // What qxdisasm wrote, the live check takes as qxasm does: no cell is marked.
        TableModel* model = editor->model();
        QVERIFY(!model->layout()->fields.empty());
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column)
                QVERIFY2(!model->refusal(row, column), qPrintable(QStringLiteral("%1 %2").arg(row).arg(column)));

        // Unchanged, after both views were shown: the same DAT bytes as the game file.
        editor->showText();
        editor->showTable();
        const QString same = staged.game("same.dat");
        staged.prompts().saveAnswers << same;
        staged.prompts().headerAnswers << "414";
        staged.fixture->action("SaveFile1")->trigger();
        QCOMPARE(Decode(same).first, Decode(staged.game(sample)).first);

        // One cell typed in the Table view: after the round trip only that cell differs.
        staged.open(staged.game(sample));
        editor->tableView()->setFocus();
        editor->tableView()->goToCell(3, 1);
        TypeIntoCell(editor->tableView(), QStringLiteral("K\u00e4se\u00a0Klinge"));
        const LineList lines = quillory::SplitLines(opened);
        const std::string expected = WithCell(lines, 4, 1, "K\xe4se\xa0Klinge");
        QCOMPARE(window->EditorText(), expected);
        // The same name in another folder: the definition follows the file's name.
        QDir(staged.games).mkdir("edited");
        const QString edited = staged.game("edited/") + sample;
        staged.prompts().saveAnswers << edited;
        staged.prompts().headerAnswers << "414";
        staged.fixture->action("SaveFile1")->trigger();
        QVERIFY(!staged.prompts().asked.join('\n').contains("error"));
        // The check found the table OK, and the completed save then says what it wrote.
        QVERIFY2(StatusText(window).startsWith("Saved "), qPrintable(StatusText(window)));
        staged.open(edited);
        QCOMPARE(QString::fromLatin1(window->EditorText()), QString::fromLatin1(expected));
    }
}

void TableEditorTest::generatedItemTableRoundTripsWithOneCellEdited_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("small") << 300;
    // Large enough for the rows to be counted off the window's thread and
    // for the check and the save to write from the blocks of a large table.
    QTest::newRow("large, about 4 MB") << 12000;
}

void TableEditorTest::generatedItemTableRoundTripsWithOneCellEdited()
{
    QFETCH(int, rows);
    StagedWindow staged;
    staged.usePaths();
    // A 76-column item table made into a game file with the converter and the encoder.
    const QString converter = staged.home + "/Qx Asm & Dis-Asm 0981";
    for (const char* chronicle : {"C5", "C6"}) {
        QFile definition(converter + "/" + chronicle + "/items.ddf");
        QVERIFY(definition.open(QIODevice::WriteOnly));
        definition.write(kItemDefinition);
    }
    const LineList table = ItemTable(rows);
    const QString text = staged.scratch.filePath("items.txt");
    quillory::WriteTextLines(text.toStdString(), table);
    const QString plain = staged.scratch.filePath("plain-items.dat");
    QCOMPARE(QProcess::execute(converter + "/qxasm", {"-d", converter + "/C6/items.ddf", text, plain}), 0);
    QFile game(staged.game("items.dat"));
    QVERIFY(game.open(QIODevice::WriteOnly));
    game.write(QByteArray::fromStdString(qxencdec::encode("414", ReadAll(plain).toStdString())));
    game.close();

    TForm1* window = staged.window();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    staged.open(staged.game("items.dat"));
    TableEditor* editor = window->editor();
    QCOMPARE(editor->model()->columnCount(), 76);
    QCOMPARE(editor->model()->rowCount(), rows);
    QCOMPARE(quillory::SplitLines(window->EditorText()), table);

    editor->tableView()->setFocus();
    editor->tableView()->scrollToBottom();
    editor->tableView()->goToCell(rows - 1, 63);
    TypeIntoCell(editor->tableView(), QStringLiteral("-1234"));
    const std::string expected = WithCell(table, rows, 63, "-1234");
    QCOMPARE(window->EditorText(), expected);
    QDir(staged.games).mkdir("edited");
    const QString edited = staged.game("edited/items.dat");
    staged.prompts().saveAnswers << edited;
    staged.prompts().headerAnswers << "414";
    staged.fixture->action("SaveFile1")->trigger();
    staged.open(edited);
    QCOMPARE(window->EditorText(), expected);
}

void TableEditorTest::checkSelectsTheFailingCellAndStopsTheSave()
{
    StagedWindow staged;
    TForm1* window = staged.showWithSample("weapons.dat");
    QVERIFY(window);
    TableEditor* editor = window->editor();
    TableModel* model = editor->model();
    const int rows = model->rowCount();
    const std::string opened = window->EditorText();

    QTest::keyClick(window, Qt::Key_F7);
    QCOMPARE(StatusText(window), QStringLiteral("Table OK: %1 rows").arg(rows));

    // What qxasm writes but warns about is said with the verdict.
    QVERIFY(model->columnName(1) == QStringLiteral("name"));
    model->setData(model->index(0, 1), QStringLiteral("\"The \"\"Blade\"\"\""), Qt::EditRole);
    QTest::keyClick(window, Qt::Key_F7);
    QVERIFY2(StatusText(window).startsWith(QStringLiteral("Table OK: %1 rows. Warning: 1 cell is quoted").arg(rows)),
             qPrintable(StatusText(window)));
    editor->undo();

    // A word in the number column "grade" (field 2) of data row 2.
    editor->showText();
    model->setData(model->index(2, 2), QStringLiteral("abc"), Qt::EditRole);
    staged.prompts().asked.clear();
    staged.fixture->action("SaveFile1")->trigger();
    // Said in words, before the save dialog.
    QCOMPARE(staged.prompts().asked, QStringList{"message Row 2, grade: 'abc' is not a number."});
    QVERIFY(editor->tableShown());
    QCOMPARE(editor->tableView()->currentIndex(), model->index(2, 2));
    const QString report = QStringLiteral("Decimal conversion unsuccesful. row: 2, field: 2 / 12 (name: grade)");
    QCOMPARE(StatusText(window), QStringLiteral("Check table: ") + report);
    QCOMPARE(model->data(model->index(2, 2), Qt::ToolTipRole).toString(), report);
    const QDir work(QString::fromStdString(window->paths().work));
    QCOMPARE(work.entryList({"check-*"}, QDir::Files), QStringList());

    // In a field of several cells, the one that cannot be read: stats[5] of data row 7.
    model->setData(model->index(2, 2), QStringLiteral("1"), Qt::EditRole);
    const int stats5 = [&] {
        for (int column = 0; column < model->columnCount(); ++column)
            if (model->columnName(column) == QStringLiteral("stats[5]"))
                return column;
        return -1;
    }();
    model->setData(model->index(7, stats5), QStringLiteral("7E+78"), Qt::EditRole);
    QTest::keyClick(window, Qt::Key_F7);
    QCOMPARE(editor->tableView()->currentIndex(), model->index(7, stats5));
    QVERIFY(StatusText(window).endsWith("row: 7, field: 8 / 12 (name: stats)"));
    editor->undo();

    // A cell too many at the row's end names no field: the first cell past the definition.
    const int cells = quillory::CellCount(editor->document()->Block(5));
    editor->document()->ReplaceBlock(5, std::string(editor->document()->Block(5)) + "\tsurplus",
                                     quillory::TableDocument::Origin::Table);
    QTest::keyClick(window, Qt::Key_F7);
    QCOMPARE(editor->tableView()->currentIndex(), model->index(4, cells));
    QVERIFY(StatusText(window).endsWith("field: 13 / 12 (name: )"));

    // Mended, the save goes ahead.
    for (int step = 0; step < 3; ++step)
        editor->undo();
    QCOMPARE(window->EditorText(), opened);
    QDir(staged.games).mkdir("checked");
    staged.prompts().asked.clear();
    staged.prompts().saveAnswers << staged.game("checked/weapons.dat");
    staged.prompts().headerAnswers << "414";
    staged.fixture->action("SaveFile1")->trigger();
    QCOMPARE(staged.prompts().asked.value(0).left(5), QStringLiteral("save "));
    QCOMPARE(Decode(staged.game("checked/weapons.dat")).first, Decode(staged.game("weapons.dat")).first);
}

QTEST_MAIN(TableEditorTest)
#include "table_editor_test.moc"
