// The Table view's sort and filter through the window: a click on a column
// header sorts by the column's type (Shift adds a key), the filter bar shows
// the rows that pass, and neither changes the saved bytes; edits, paste,
// fill down, find and Replace all act on the rows as shown; Check table
// lifts a filter that hides the failing cell.
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolTip>

#include "filter_bar.h"
#include "find_dialog.h"
#include "frozen_columns.h"
#include "gui_test_support.h"
#include "shown_rows.h"
#include "staged_window.h"
#include "table_cells.h"
#include "table_editor.h"
#include "table_header.h"
#include "table_model.h"
#include "table_view.h"
#include "tool_folder_test.h"

using quillory::LineList;

namespace {

// The export of the small table below: a number, a text, a hexadecimal column.
constexpr char kExport[] = "FS = \"\\t\";\nRECCNT = OFF;\nHEADER = YES;\nMTXCNT_OUT = YES;\nMATCNT_OUT = YES;\n"
                           "ORD_IGNORE = NO;\n\n{\n\tUINT id;\n\tASCF name;\n\tHEX code;\n}\n";
const LineList kTable = {"id\tname\tcode", "10\tIron\tFF", "9\tbow\t1A", "100\tAxe\t7", "9\tarrow\t100"};

// The window shown, holding `lines` as the table of skills.dat with the export above.
TableEditor* ShowTable(WindowFixture& fixture, const LineList& lines)
{
    TForm1* window = fixture.window.get();
    window->show();
    if (!QTest::qWaitForWindowActive(window))
        return nullptr;
    QDir().mkpath(QString::fromStdString(window->paths().work));
    QFile exported(QString::fromStdString(window->paths().work + "new-skills.ddf"));
    if (!exported.open(QIODevice::WriteOnly) || exported.write(kExport) != qint64(qstrlen(kExport)))
        return nullptr;
    exported.close();
    window->session().CurrentFileName = "skills.dat";
    window->SetEditorLines(lines);
    return window->editor();
}

// Clicks the header of `column` as a user does.
void ClickHeader(TableView* view, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QHeaderView* header = view->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, at);
}

QStringList Column(const TableModel* model, int column)
{
    QStringList cells;
    for (int row = 0; row < model->rowCount(); ++row)
        cells << model->data(model->index(row, column), Qt::DisplayRole).toString();
    return cells;
}

QStringList RowLabels(const TableModel* model)
{
    QStringList labels;
    for (int row = 0; row < model->rowCount(); ++row)
        labels << model->headerData(row, Qt::Vertical, Qt::DisplayRole).toString();
    return labels;
}

void Filter(TableEditor* editor, const QString& text)
{
    QLineEdit* edit = editor->filterBar()->edit();
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
}

QString BarState(TableEditor* editor)
{
    return editor->filterBar()->findChild<QLabel*>(QStringLiteral("ShownRowsState"))->text();
}

int ColumnNamed(const TableModel* model, const QString& name)
{
    for (int column = 0; column < model->columnCount(); ++column)
        if (model->columnName(column) == name)
            return column;
    return -1;
}

// The weapons sample open in a staged window, with the column of its grades.
struct WeaponsView {
    TForm1* window = nullptr;
    TableEditor* editor = nullptr;
    TableModel* model = nullptr;
    int grade = -1;  // -1 when the window or the column is missing
};

WeaponsView OpenWeapons(StagedWindow& staged)
{
    WeaponsView view;
    view.window = staged.showWithSample("weapons.dat");
    if (!view.window)
        return view;
    view.editor = view.window->editor();
    view.model = view.editor->model();
    view.grade = ColumnNamed(view.model, QStringLiteral("grade"));
    return view;
}

}  // namespace

class TableViewsTest : public ToolFolderTest {
    Q_OBJECT
private slots:
    void frozenKeyColumnsStayInPlace();
    void headerClicksSortByTheColumnsType();
    void filterBarShowsThePassingRowsAndSaysWhatItCannotRead();
    void editsPasteAndFillGoToTheRowsAsShown();
    void deleteEmptiesTheSelectedCellsOfTheRowsAsShown();
    void headerMarksTheColumnsAsItsSelectionModelSays();
    void findAndReplaceAllWorkWithinTheShownRows();
    void regularExpressionsFindAndReplaceAllAsOneStep();
    void sortedAndFilteredSaveKeepsEveryByte();
    void checkLiftsTheFilterThatHidesTheFailingCell();
    void columnWidthsFollowTheZoomAndFitTheVisibleCells();
};

void TableViewsTest::frozenKeyColumnsStayInPlace()
{
    WindowFixture fixture;
    LineList wide = {"id\tname"};
    for (int column = 2; column < 40; ++column)
        wide[0] += "\tc" + std::to_string(column);
    for (int row = 0; row < 60; ++row) {
        std::string line = std::to_string(100 + row) + "\tItem " + std::to_string(row);
        for (int column = 2; column < 40; ++column)
            line += "\t" + std::to_string(row * column);
        wide.push_back(line);
    }
    TableEditor* editor = ShowTable(fixture, wide);
    QVERIFY(editor);
    TableView* view = editor->tableView();
    TableView* frozen = editor->frozenColumns()->frozenView();
    const TableModel* model = editor->model();
    QTest::qWait(20);  // the columns are fitted once the view has its size

    // By default id and name stay in place, beside the row numbers.
    QVERIFY(frozen->isVisible());
    QVERIFY(!frozen->isColumnHidden(0) && !frozen->isColumnHidden(1) && frozen->isColumnHidden(2));
    QCOMPARE(frozen->width(), view->columnWidth(0) + view->columnWidth(1));
    QCOMPARE(frozen->x(), view->verticalHeader()->width() + view->frameWidth());
    // Rows line up with the grid's at every zoom: a frozen row of another
    // height would show one item's id beside another item's cells.
    for (int zoom : {0, -3, 4, 0}) {
        editor->setZoom(zoom);
        QCOMPARE(frozen->rowHeight(0), view->rowHeight(0));
        QCOMPARE(frozen->rowViewportPosition(25), view->rowViewportPosition(25));
    }

    // Scrolled to the right: the grid's own id column has gone left, the frozen one stays.
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    QVERIFY(view->visualRect(model->index(0, 0)).right() < 0);
    QCOMPARE(frozen->visualRect(model->index(0, 0)).left(), 0);
    // Scrolled down, both grids show the same rows.
    view->verticalScrollBar()->setValue(20);
    QCOMPARE(frozen->verticalScrollBar()->value(), 20);
    QCOMPARE(frozen->rowAt(0), view->rowAt(0));
    // A cell gone to is never left under the frozen columns.
    view->goToCell(30, 3);
    QVERIFY(view->visualRect(model->index(30, 3)).left() >= frozen->width());
    QCOMPARE(frozen->currentIndex(), model->index(30, 3));  // one selection for both
    // The frozen header sorts as the grid's does.
    ClickHeader(frozen, 1);
    QVERIFY(editor->shownRows()->isSorted());
    QCOMPARE(editor->shownRows()->keys().front().column, 1);

    // View > Freeze columns sets how many; the settings file keeps it.
    DialogAnswer<QInputDialog> answer([](QInputDialog* dialog) {
        dialog->setIntValue(1);
        dialog->accept();
    });
    fixture.action("FreezeColumns1")->trigger();
    QVERIFY(answer.answered());
    QCOMPARE(editor->frozenColumns()->count(), 1);
    QVERIFY(frozen->isColumnHidden(1));
    QCOMPARE(frozen->width(), view->columnWidth(0));
    fixture.window->close();
    QVERIFY(ReadAll(fixture.dir.filePath("quillory.ini")).contains("FrozenColumns=1"));
    TForm1::Environment environment;
    environment.paths = fixture.window->paths();
    environment.placementFile = fixture.dir.filePath(QStringLiteral("quillory.ini"));
    environment.lockFile = fixture.dir.filePath(QStringLiteral("quillory2.lock"));
    environment.prompts = &fixture.prompts;
    TForm1 again(environment);
    again.startUp();
    QCOMPARE(again.editor()->frozenColumns()->count(), 1);
}

void TableViewsTest::headerClicksSortByTheColumnsType()
{
    WindowFixture fixture;
    TableEditor* editor = ShowTable(fixture, kTable);
    QVERIFY(editor);
    TableView* view = editor->tableView();
    const TableModel* model = editor->model();

    // id is UINT: 9 < 10 < 100, ties in saved order; the row numbers stay qxasm's.
    ClickHeader(view, 0);
    QCOMPARE(Column(model, 1), (QStringList{"bow", "arrow", "Iron", "Axe"}));
    QCOMPARE(RowLabels(model), (QStringList{"1", "3", "0", "2"}));
    QCOMPARE(view->horizontalHeader()->sortIndicatorSection(), 0);
    // Again: the other way round.
    ClickHeader(view, 0);
    QCOMPARE(Column(model, 1), (QStringList{"Axe", "Iron", "bow", "arrow"}));
    // Shift+click adds name as the second key: the two 9s by name, ascending.
    ClickHeader(view, 1, Qt::ShiftModifier);
    QCOMPARE(Column(model, 1), (QStringList{"Axe", "Iron", "arrow", "bow"}));
    QCOMPARE(BarState(editor), QStringLiteral("Sorted by id (descending), then name (ascending)"));
    // HEX sorts as numbers (7 < 1A < FF < 100), a text column as Latin-1 text whatever the case.
    ClickHeader(view, 2);
    QCOMPARE(Column(model, 2), (QStringList{"7", "1A", "FF", "100"}));
    ClickHeader(view, 1);
    QCOMPARE(Column(model, 1), (QStringList{"arrow", "Axe", "bow", "Iron"}));
    // Ctrl+click still selects the column; "Show all" brings the saved order back.
    ClickHeader(view, 2, Qt::ControlModifier);
    QVERIFY(view->selectionModel()->isColumnSelected(2, {}));
    QCOMPARE(Column(model, 1), (QStringList{"arrow", "Axe", "bow", "Iron"}));
    editor->filterBar()->findChild<QPushButton*>(QStringLiteral("ShowAllRows"))->click();
    QCOMPARE(Column(model, 1), (QStringList{"Iron", "bow", "Axe", "arrow"}));
    QVERIFY(!view->horizontalHeader()->isSortIndicatorShown());
    QCOMPARE(fixture.window->EditorText(),
             std::string("id\tname\tcode\n10\tIron\tFF\n9\tbow\t1A\n100\tAxe\t7\n9\tarrow\t100"));
    QVERIFY(!editor->document()->IsModified());
}

void TableViewsTest::filterBarShowsThePassingRowsAndSaysWhatItCannotRead()
{
    WindowFixture fixture;
    TableEditor* editor = ShowTable(fixture, kTable);
    QVERIFY(editor);
    const TableModel* model = editor->model();

    Filter(editor, QStringLiteral("id 9..99; code > 10"));
    QCOMPARE(Column(model, 1), (QStringList{"Iron", "bow", "arrow"}));
    QCOMPARE(RowLabels(model), (QStringList{"0", "1", "3"}));
    QCOMPARE(BarState(editor), QStringLiteral("Showing 3 of 4 rows"));
    Filter(editor, QStringLiteral("AR"));
    QCOMPARE(Column(model, 1), (QStringList{"arrow"}));

    // A filter that cannot be read leaves the view as it was and says why.
    Filter(editor, QStringLiteral("grad > 2"));
    QCOMPARE(Column(model, 1), (QStringList{"arrow"}));
    QCOMPARE(BarState(editor), QStringLiteral("No column 'grad'."));
    QCOMPARE(fixture.window->statusBar()->currentMessage(), QStringLiteral("Filter: No column 'grad'."));
    Filter(editor, QStringLiteral("code = zz"));
    QCOMPARE(BarState(editor), QStringLiteral("'zz' is not a number for code."));
    Filter(editor, QStringLiteral("name ~ \u20ac"));
    QVERIFY(BarState(editor).startsWith(QStringLiteral("The filter holds")));

    // Esc in the bar shows every row again.
    QTest::keyClick(editor->filterBar()->edit(), Qt::Key_Escape);
    QCOMPARE(model->rowCount(), 4);
    QCOMPARE(editor->filterBar()->edit()->text(), QString());
    QCOMPARE(BarState(editor), QStringLiteral("All rows in saved order"));

    // A new table drops the filter and the sort of the old one.
    Filter(editor, QStringLiteral("bow"));
    editor->shownRows()->sortBy(0, false);
    fixture.window->SetEditorLines({"id\tname\tcode", "1\ta\t0", "2\tb\t0"});
    QCOMPARE(Column(model, 1), (QStringList{"a", "b"}));
    QVERIFY(!editor->shownRows()->isFiltered() && !editor->shownRows()->isSorted());
}

void TableViewsTest::editsPasteAndFillGoToTheRowsAsShown()
{
    WindowFixture fixture;
    TableEditor* editor = ShowTable(fixture, kTable);
    QVERIFY(editor);
    TableView* view = editor->tableView();
    TableModel* model = editor->model();
    const std::string saved = fixture.window->EditorText();

    // Sorted by id descending: 100, 10, 9, 9. An edit goes to its row, which stays put.
    editor->shownRows()->sortBy(0, false);
    editor->shownRows()->sortBy(0, false);
    QVERIFY(model->setData(model->index(0, 0), QStringLiteral("1"), Qt::EditRole));
    QCOMPARE(fixture.window->EditorText(),
             std::string("id\tname\tcode\n10\tIron\tFF\n9\tbow\t1A\n1\tAxe\t7\n9\tarrow\t100"));
    QCOMPARE(Column(model, 1), (QStringList{"Axe", "Iron", "bow", "arrow"}));
    editor->undo();

    // A block pasted over the two top rows as shown, and a row beyond the last shown one added at the end.
    view->goToCell(2, 1);
    QVERIFY(view->pasteText(QStringLiteral("P\nQ\nR\n")));
    QCOMPARE(fixture.window->EditorText(),
             std::string("id\tname\tcode\n10\tIron\tFF\n9\tP\t1A\n100\tAxe\t7\n9\tQ\t100\n\tR"));
    QCOMPARE(Column(model, 1), (QStringList{"Axe", "Iron", "P", "Q", "R"}));
    editor->undo();
    QCOMPARE(fixture.window->EditorText(), saved);
    QCOMPARE(model->rowCount(), 4);

    // Fill down copies the top row as shown into the selected rows below it.
    view->selectionModel()->select(QItemSelection(model->index(1, 2), model->index(3, 2)),
                                   QItemSelectionModel::ClearAndSelect);
    view->fillDown();
    QCOMPARE(fixture.window->EditorText(),
             std::string("id\tname\tcode\n10\tIron\tFF\n9\tbow\tFF\n100\tAxe\t7\n9\tarrow\tFF"));
    editor->undo();

    // Filtered: the edit lands on the one row shown.
    Filter(editor, QStringLiteral("name = arrow"));
    QCOMPARE(model->rowCount(), 1);
    QVERIFY(model->setData(model->index(0, 2), QStringLiteral("2B"), Qt::EditRole));
    QCOMPARE(fixture.window->EditorText(),
             std::string("id\tname\tcode\n10\tIron\tFF\n9\tbow\t1A\n100\tAxe\t7\n9\tarrow\t2B"));
    editor->undo();
    QCOMPARE(fixture.window->EditorText(), saved);
}

// Delete over whole columns, rows of a sorted view and every row of a
// filtered one: only the selected cells of the rows as shown are emptied,
// as one step that undo and redo take back and bring again.
void TableViewsTest::deleteEmptiesTheSelectedCellsOfTheRowsAsShown()
{
    WindowFixture fixture;
    TableEditor* editor = ShowTable(fixture, kTable);
    QVERIFY(editor);
    TableView* view = editor->tableView();
    TableModel* model = editor->model();
    const std::string saved = fixture.window->EditorText();
    const struct {
        const char* name;
        const char* filter;  // nullptr: every row
        bool sorted;         // by id, descending: 100, 10, 9, 9
        void (*select)(TableView*, TableModel*);
        std::string expected;
    } cases[] = {
        {"columns id and code, Ctrl+clicked", nullptr, false,
         [](TableView* v, TableModel*) {
             ClickHeader(v, 0, Qt::ControlModifier);
             ClickHeader(v, 2, Qt::ControlModifier);
         },
         "id\tname\tcode\n\tIron\t\n\tbow\t\n\tAxe\t\n\tarrow\t"},
        {"two rectangles over one another", nullptr, false,
         [](TableView* v, TableModel* m) {
             v->selectionModel()->select(QItemSelection(m->index(0, 1), m->index(2, 1)),
                                         QItemSelectionModel::ClearAndSelect);
             v->selectionModel()->select(QItemSelection(m->index(1, 1), m->index(3, 2)), QItemSelectionModel::Select);
         },
         "id\tname\tcode\n10\t\tFF\n9\t\t\n100\t\t\n9\t\t"},
        {"the two top rows of a sorted view", nullptr, true,
         [](TableView* v, TableModel* m) {
             v->selectionModel()->select(QItemSelection(m->index(0, 1), m->index(1, 1)),
                                         QItemSelectionModel::ClearAndSelect);
         },
         "id\tname\tcode\n10\t\tFF\n9\tbow\t1A\n100\t\t7\n9\tarrow\t100"},
        {"select all in a filtered view", "id = 9", false, [](TableView* v, TableModel*) { v->selectAll(); },
         "id\tname\tcode\n10\tIron\tFF\n\t\t\n100\tAxe\t7\n\t\t"},
        {"select all in a sorted and filtered view", "id = 9", true, [](TableView* v, TableModel*) { v->selectAll(); },
         "id\tname\tcode\n10\tIron\tFF\n\t\t\n100\tAxe\t7\n\t\t"},
    };
    for (const auto& c : cases) {
        const QByteArray name(c.name);
        editor->shownRows()->clearSort();
        Filter(editor, QString());
        if (c.sorted) {
            editor->shownRows()->sortBy(0, false);
            editor->shownRows()->sortBy(0, false);
        }
        if (c.filter)
            Filter(editor, QString::fromLatin1(c.filter));
        view->setFocus();
        c.select(view, model);
        QTest::keyClick(view, Qt::Key_Delete);
        QVERIFY2(fixture.window->EditorText() == c.expected, name.constData());
        editor->undo();
        QVERIFY2(fixture.window->EditorText() == saved, name.constData());
        editor->redo();
        QVERIFY2(fixture.window->EditorText() == c.expected, name.constData());
        editor->undo();
        QVERIFY2(fixture.window->EditorText() == saved, name.constData());
    }
}

// The header works out its highlight from the selection's ranges; it must
// mark the columns Qt's selection model calls selected or touched, in the
// main grid's header and in the frozen columns' one.
void TableViewsTest::headerMarksTheColumnsAsItsSelectionModelSays()
{
    WindowFixture fixture;
    TableEditor* editor = ShowTable(fixture, kTable);
    QVERIFY(editor);
    TableView* view = editor->tableView();
    TableModel* model = editor->model();
    auto* frozen = editor->findChild<TableView*>(QStringLiteral("FrozenColumns"));
    QVERIFY(frozen);
    QCOMPARE(frozen->selectionModel(), view->selectionModel());
    const auto range = [model](int top, int left, int bottom, int right) {
        return QItemSelection(model->index(top, left), model->index(bottom, right));
    };
    const struct {
        const char* name;
        std::vector<QItemSelection> ranges;
    } cases[] = {
        {"nothing", {}},
        {"one cell", {range(1, 1, 1, 1)}},
        {"part of a column", {range(0, 1, 2, 1)}},
        {"a column in two pieces", {range(0, 0, 1, 0), range(2, 0, 3, 0)}},
        {"two pieces with a gap", {range(0, 0, 0, 0), range(2, 0, 3, 0)}},
        {"over one another", {range(0, 1, 2, 2), range(1, 0, 3, 1)}},
        {"every cell", {range(0, 0, 3, 2)}},
    };
    // A plain grid on the same model and selection, whose header Qt
    // highlights itself: both headers must paint the same pixels.
    QTableView plain(fixture.window.get());
    plain.setModel(model);
    plain.setSelectionModel(view->selectionModel());
    plain.horizontalHeader()->setSectionsClickable(true);
    plain.horizontalHeader()->setHighlightSections(true);
    plain.setFont(view->font());
    plain.horizontalHeader()->setFont(view->horizontalHeader()->font());
    plain.resize(view->size());
    for (int column = 0; column < model->columnCount(); ++column)
        plain.setColumnWidth(column, view->columnWidth(column));
    plain.show();
    QCOMPARE(plain.horizontalHeader()->size(), view->horizontalHeader()->size());
    for (const auto& c : cases) {
        const QByteArray name(c.name);
        view->selectionModel()->clearSelection();
        for (const QItemSelection& ranges : c.ranges)
            view->selectionModel()->select(ranges, QItemSelectionModel::Select);
        const QImage painted = view->horizontalHeader()->grab().toImage();
        const QImage byQt = plain.horizontalHeader()->grab().toImage();
        if (painted != byQt) {
            painted.save(QDir::temp().filePath(QStringLiteral("header-painted.png")));
            byQt.save(QDir::temp().filePath(QStringLiteral("header-by-qt.png")));
        }
        QVERIFY2(painted == byQt, name.constData());
        for (TableView* grid : {view, frozen}) {
            auto* header = qobject_cast<TableHeader*>(grid->horizontalHeader());
            QVERIFY(header);
            for (int column = 0; column < model->columnCount(); ++column) {
                QVERIFY2(header->columnSelected(column) == view->selectionModel()->isColumnSelected(column),
                         name.constData());
                QVERIFY2(header->columnTouched(column) == view->selectionModel()->columnIntersectsSelection(column),
                         name.constData());
            }
        }
    }
}

void TableViewsTest::findAndReplaceAllWorkWithinTheShownRows()
{
    WindowFixture fixture;
    TableEditor* editor = ShowTable(fixture, {"id\tname\tcode", "1\tfire\t0", "2\tice\t0", "3\tfire\t1", "4\tfire\t0"});
    QVERIFY(editor);
    TableView* view = editor->tableView();
    TableModel* model = editor->model();

    // Sorted by id descending and filtered to code 0: rows 4, 2, 1. Find walks them as shown.
    editor->shownRows()->sortBy(0, false);
    editor->shownRows()->sortBy(0, false);
    Filter(editor, QStringLiteral("code = 0"));
    QCOMPARE(Column(model, 0), (QStringList{"4", "2", "1"}));
    view->goToCell(0, 0);
    QVERIFY(editor->find({QStringLiteral("fire"), false, false, -1}, false));
    QCOMPARE(view->currentIndex(), model->index(0, 1));
    QVERIFY(editor->findAgain(false));
    QCOMPARE(view->currentIndex(), model->index(2, 1));
    QVERIFY(editor->findAgain(false));
    QCOMPARE(view->currentIndex(), model->index(0, 1));
    QVERIFY(fixture.window->statusBar()->currentMessage().startsWith(QStringLiteral("Passed the end")));

    // Replace all in the shown rows only, as one undo step; then in every row.
    fixture.window->findChild<QAction*>(QStringLiteral("Replace1"))->trigger();
    auto* dialog = fixture.window->findChild<FindDialog*>();
    QVERIFY(dialog);
    auto* shownOnly = dialog->findChild<QCheckBox*>(QStringLiteral("ShownRowsOnly"));
    QVERIFY(shownOnly && shownOnly->isChecked());
    dialog->findChild<QLineEdit*>(QStringLiteral("FindText"))->setText(QStringLiteral("fire"));
    dialog->findChild<QLineEdit*>(QStringLiteral("ReplaceText"))->setText(QStringLiteral("frost"));
    dialog->findChild<QPushButton*>(QStringLiteral("ReplaceAllButton"))->click();
    QCOMPARE(fixture.window->EditorText(),
             std::string("id\tname\tcode\n1\tfrost\t0\n2\tice\t0\n3\tfire\t1\n4\tfrost\t0"));
    QCOMPARE(fixture.window->statusBar()->currentMessage(), QStringLiteral("Replaced 2 of fire in the shown rows"));
    editor->undo();
    shownOnly->setChecked(false);
    dialog->findChild<QPushButton*>(QStringLiteral("ReplaceAllButton"))->click();
    QCOMPARE(fixture.window->EditorText(),
             std::string("id\tname\tcode\n1\tfrost\t0\n2\tice\t0\n3\tfrost\t1\n4\tfrost\t0"));
    editor->undo();
    QCOMPARE(fixture.window->EditorText(),
             std::string("id\tname\tcode\n1\tfire\t0\n2\tice\t0\n3\tfire\t1\n4\tfire\t0"));
    dialog->hide();
}

void TableViewsTest::regularExpressionsFindAndReplaceAllAsOneStep()
{
    WindowFixture fixture;
    const std::string saved = "id\tname\tcode\n1\tfire bolt\t0\n2\tIce\t0\n3\tbolt of fire\t1";
    TableEditor* editor = ShowTable(fixture, {"id\tname\tcode", "1\tfire bolt\t0", "2\tIce\t0", "3\tbolt of fire\t1"});
    QVERIFY(editor);
    TableView* view = editor->tableView();
    view->goToCell(0, 0);
    fixture.window->findChild<QAction*>(QStringLiteral("Replace1"))->trigger();
    auto* dialog = fixture.window->findChild<FindDialog*>();
    QVERIFY(dialog);
    dialog->findChild<QCheckBox*>(QStringLiteral("RegularExpression"))->setChecked(true);
    auto* find = dialog->findChild<QLineEdit*>(QStringLiteral("FindText"));
    auto* replace = dialog->findChild<QLineEdit*>(QStringLiteral("ReplaceText"));

    // ^ and $ are the cell's start and end, not the row's.
    find->setText(QStringLiteral("^(\\w+) (\\w+)$"));
    dialog->findChild<QPushButton*>(QStringLiteral("FindNextButton"))->click();
    QCOMPARE(view->currentIndex(), editor->model()->index(0, 1));
    // Captures go into the replacement; every cell at once, one undo step.
    replace->setText(QStringLiteral("\\2 \\1"));
    dialog->findChild<QPushButton*>(QStringLiteral("ReplaceAllButton"))->click();
    QCOMPARE(fixture.window->EditorText(),
             std::string("id\tname\tcode\n1\tbolt fire\t0\n2\tIce\t0\n3\tbolt of fire\t1"));
    QCOMPARE(fixture.window->statusBar()->currentMessage(), QStringLiteral("Replaced 1 of ^(\\w+) (\\w+)$"));
    editor->undo();
    QCOMPARE(fixture.window->EditorText(), saved);
    // Case-insensitive unless asked; the whole cell when asked.
    find->setText(QStringLiteral("I.E"));
    replace->setText(QStringLiteral("frost"));
    dialog->findChild<QCheckBox*>(QStringLiteral("WholeCell"))->setChecked(true);
    dialog->findChild<QPushButton*>(QStringLiteral("ReplaceAllButton"))->click();
    QCOMPARE(fixture.window->EditorText(),
             std::string("id\tname\tcode\n1\tfire bolt\t0\n2\tfrost\t0\n3\tbolt of fire\t1"));
    editor->undo();
    // An expression that cannot be read is said, and changes nothing.
    find->setText(QStringLiteral("(fire"));
    dialog->findChild<QPushButton*>(QStringLiteral("ReplaceAllButton"))->click();
    QVERIFY(
        fixture.window->statusBar()->currentMessage().startsWith(QStringLiteral("Not a regular expression: (fire")));
    QCOMPARE(fixture.window->EditorText(), saved);
    dialog->hide();
}

void TableViewsTest::sortedAndFilteredSaveKeepsEveryByte()
{
    StagedWindow staged;
    const auto [window, editor, model, grade] = OpenWeapons(staged);
    QVERIFY(window && grade >= 0);
    const int rows = model->rowCount();

    // By grade, a number column, descending; then filtered to grades of 2 and more.
    ClickHeader(editor->tableView(), grade);
    ClickHeader(editor->tableView(), grade);
    const QStringList grades = Column(model, grade);
    for (int row = 1; row < grades.size(); ++row)
        QVERIFY2(grades[row - 1].toLongLong() >= grades[row].toLongLong(), qPrintable(grades.join(',')));
    Filter(editor, QStringLiteral("grade >= 2"));
    QVERIFY(model->rowCount() > 0 && model->rowCount() < rows);
    for (const QString& cell : Column(model, grade))
        QVERIFY(cell.toLongLong() >= 2);
    // Every shown row is labelled with its number in the saved table.
    for (int row = 0; row < model->rowCount(); ++row) {
        const int number = model->headerData(row, Qt::Vertical, Qt::DisplayRole).toInt();
        QCOMPARE(editor->document()->Block(number + 1), editor->document()->Block(model->blockOfRow(row)));
    }
    QVERIFY(!editor->document()->IsModified());

    const QString same = staged.game("same.dat");
    staged.prompts().saveAnswers << same;
    staged.prompts().headerAnswers << "414";
    staged.fixture->action("SaveFile1")->trigger();
    QCOMPARE(Decode(same).first, Decode(staged.game("weapons.dat")).first);
}

void TableViewsTest::checkLiftsTheFilterThatHidesTheFailingCell()
{
    StagedWindow staged;
    const auto [window, editor, model, grade] = OpenWeapons(staged);
    QVERIFY(window && grade >= 0);

    // A word in the number column grade of data row 2, then a filter that shows only data row 0.
    model->setData(model->index(2, grade), QStringLiteral("abc"), Qt::EditRole);
    const QString firstId = model->data(model->index(0, 0), Qt::DisplayRole).toString();
    Filter(editor, QStringLiteral("#1 = ") + firstId);
    QCOMPARE(model->rowCount(), 1);
    QTest::keyClick(window, Qt::Key_F7);
    QVERIFY(!editor->shownRows()->isFiltered());
    QCOMPARE(editor->tableView()->currentIndex(), model->index(2, grade));
    QVERIFY2(window->statusBar()->currentMessage().endsWith(QStringLiteral("(the filter was lifted to show row 2)")),
             qPrintable(window->statusBar()->currentMessage()));
    QCOMPARE(editor->filterBar()->edit()->text(), QString());

    // Sorted, the failing row is selected where the sort put it.
    editor->shownRows()->sortBy(grade, false);
    QTest::keyClick(window, Qt::Key_F7);
    const QModelIndex current = editor->tableView()->currentIndex();
    QCOMPARE(model->headerData(current.row(), Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("2"));
    QCOMPARE(current.column(), grade);

    // Go to a row the filter hides: the filter is lifted and says so.
    Filter(editor, QStringLiteral("#1 = ") + firstId);
    QVERIFY(editor->goToDataRow(3));
    QVERIFY(!editor->shownRows()->isFiltered());
    QCOMPARE(model->headerData(editor->tableView()->currentIndex().row(), Qt::Vertical, Qt::DisplayRole).toString(),
             QStringLiteral("3"));
}

void TableViewsTest::columnWidthsFollowTheZoomAndFitTheVisibleCells()
{
    WindowFixture fixture;
    const std::string seen = "A name long enough to be cut in any column the view fits by itself, and more";
    const std::string far(seen + seen + seen);
    LineList lines = {"id\tname\tcode", "1\ta\t0", "2\t" + seen + "\t0"};
    for (int row = 3; row < 400; ++row)
        lines.push_back(std::to_string(row) + "\tb\t0");
    lines.push_back("400\t" + far + "\t0");
    TableEditor* editor = ShowTable(fixture, lines);
    QVERIFY(editor);
    TableView* view = editor->tableView();
    const TableModel* model = editor->model();
    QTest::qWait(20);

    // The zoom scales every width with the text; back at normal size they are as they were.
    const int id = view->columnWidth(0);
    const int name = view->columnWidth(1);
    for (int step = 0; step < 4; ++step)
        fixture.action("ZoomIn1")->trigger();
    QVERIFY2(view->columnWidth(0) > id && view->columnWidth(1) > name,
             qPrintable(QStringLiteral("%1 %2").arg(view->columnWidth(0)).arg(view->columnWidth(1))));
    fixture.action("ZoomReset1")->trigger();
    QCOMPARE(view->columnWidth(0), id);
    QCOMPARE(view->columnWidth(1), name);

    // A double-click on the name column's right border fits it to its widest cell in sight.
    QHeaderView* header = view->horizontalHeader();
    const QPoint border(header->sectionViewportPosition(1) + header->sectionSize(1) - 1, header->height() / 2);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, border);
    const int fitted = view->columnWidth(1);
    QVERIFY2(fitted >= view->fontMetrics().horizontalAdvance(QString::fromStdString(seen)),
             qPrintable(QString::number(fitted)));
    QVERIFY2(fitted < view->fontMetrics().horizontalAdvance(QString::fromStdString(far)),
             qPrintable(QStringLiteral("%1 %2 %3 %4")
                            .arg(fitted)
                            .arg(view->fontMetrics().horizontalAdvance(QString::fromStdString(far)))
                            .arg(view->rowAt(0))
                            .arg(view->rowAt(view->viewport()->height()))));
    QVERIFY(!editor->shownRows()->isSorted());  // a border is no sorting click

    // A cut cell shows its whole text as its tooltip; a refused one says why as well.
    view->setColumnWidth(1, 40);
    view->setColumnWidth(2, 40);
    QCOMPARE(view->cellToolTip(model->index(1, 1)), QString::fromStdString(seen));
    QCOMPARE(view->cellToolTip(model->index(0, 1)), QString());
    editor->document()->ReplaceBlock(2, "2\t" + seen + "\tNOT HEX AT ALL", quillory::TableDocument::Origin::Table);
    const QString why = model->data(model->index(1, 2), Qt::ToolTipRole).toString();
    QVERIFY(!why.isEmpty());
    QCOMPARE(view->cellToolTip(model->index(1, 2)), why + QStringLiteral("\n\nNOT HEX AT ALL"));
    view->setColumnWidth(2, 400);
    QCOMPARE(view->cellToolTip(model->index(1, 2)), why);
    // Through the tooltip event, as the mouse rests on the cell.
    const QRect cell = view->visualRect(model->index(1, 1));
    QHelpEvent rest(QEvent::ToolTip, cell.center(), view->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(view->viewport(), &rest);
    QCOMPARE(QToolTip::text(), QString::fromStdString(seen));
}

QTEST_MAIN(TableViewsTest)
#include "table_views_test.moc"
