// How the window copes with a large DAT table: the time from Open && decrypt
// to the first painted Table view against the two tools alone, the time to
// scroll to the last row and edit a cell there, and the memory the open
// window holds. A timing program, not a test: run it by hand on an item table
// made by bench/datgen (headless: QT_QPA_PLATFORM=offscreen).
//   datgen gen item 100M items.dat items.ddf
//   quillory_table_open_bench items.dat items.ddf [--text]
// QUILLORY_BENCH_ROUNDS=N opens the file N more times, each after a run of
// the tools alone, and gives the ratio of each round and of the medians.
// --text also times the first switch to the Text view.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "function_.h"
#include "main.h"
#include "panes.h"
#include "prompts.h"
#include "shown_rows.h"
#include "stand_in_format.h"
#include "table_editor.h"
#include "table_model.h"
#include "table_view.h"
#include "text_lines.h"

namespace {

namespace fs = std::filesystem;

double Ms(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// A figure of /proc/self/status in kB ("VmRSS", "VmHWM"); 0 where there is none.
long StatusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return 0;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();  // at least 1
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Answers the Open dialog with the game file; nothing else is asked.
class BenchPrompts : public QtPrompts {
public:
    explicit BenchPrompts(QString file) : file_(std::move(file)) {}
    std::optional<QString> openFile(QWidget*, const QString&) override { return file_; }
    void messageBox(const QString& text) override { std::fprintf(stderr, "message: %s\n", qPrintable(text)); }
    void errorBox(QWidget*, const QString& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }

private:
    QString file_;
};

// The tools as the open runs them, from their own folders.
double TimeTools(const quillory::Paths& paths)
{
    QElapsedTimer timer;
    timer.start();
    quillory::LineList output, errors;
    quillory::ChangeDirectory(paths.encdec);
    quillory::RunCaptured({std::string(quillory::kEncDecProgram), "-s", "../temp/items.dat", "../temp/dec-items.dat"},
                          output, errors);
    quillory::ChangeDirectory(paths.converter);
    quillory::RunCaptured({std::string(quillory::kDisasmProgram), "-d", "C6/items.ddf", "-e", "../temp/new-items.ddf",
                           "../temp/dec-items.dat", "../temp/items.txt"},
                          output, errors);
    const double ms = Ms(timer);
    for (const char* name : {"dec-items.dat", "new-items.ddf", "items.txt"})
        quillory::DeleteFileIfExists(paths.work + name);
    return ms;
}

// The Table view's sort by a number column and filter by a contains test,
// each up to the painted view, then both undone as a user would. With the
// whole table asked for too, every cell of the sorted view is deleted and
// the Delete undone.
void BenchSortAndFilter(TForm1& window)
{
    TableEditor* editor = window.editor();
    TableModel* model = editor->model();
    TableView* view = editor->tableView();
    int price = -1;
    for (int column = 0; column < model->columnCount() && price < 0; ++column)
        if (model->columnName(column) == QStringLiteral("price"))
            price = column;
    if (price < 0) {
        std::printf("sort and filter: the table has no price column\n");
        return;
    }
    QElapsedTimer timer;
    timer.start();
    editor->shownRows()->sortBy(price, false);
    view->repaint();
    QApplication::processEvents();
    std::printf("sort by price (UINT), painted:   %8.1f ms\n", Ms(timer));
    if (std::getenv("QUILLORY_BENCH_WHOLE_TABLE")) {
        // The sorted view's rows lie all over the document.
        timer.restart();
        view->selectAll();
        view->clearSelection();
        view->repaint();
        QApplication::processEvents();
        std::printf("sorted: select all and Delete:   %8.1f ms\n", Ms(timer));
        timer.restart();
        editor->undo();
        view->repaint();
        QApplication::processEvents();
        std::printf("undo that, painted:              %8.1f ms\n", Ms(timer));
    }
    editor->shownRows()->clearSort();
    for (const QString& filter : {QStringLiteral("name ~ or"), QStringLiteral("sword")}) {
        timer.restart();
        const auto error = editor->shownRows()->setFilter(filter);
        view->repaint();
        QApplication::processEvents();
        std::printf("filter '%s', painted: %8.1f ms, %d rows shown%s\n", qPrintable(filter), Ms(timer),
                    model->rowCount(), error ? " (refused)" : "");
    }
    editor->shownRows()->liftFilter();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: quillory_table_open_bench <item.dat> <item.ddf> [--text]\n");
        return 2;
    }
    const bool text = argc > 3 && std::string(argv[3]) == "--text";
    QTemporaryDir dir;
    const fs::path home = fs::path(dir.path().toStdString()) / "home";
    const fs::path staging(QUILLORY_STAGING_DIR);
    fs::create_directories(home / "temp");
    for (const char* tools : {"QxEncDec281", "Qx Asm & Dis-Asm 0981"})
        fs::copy(staging / tools, home / tools, fs::copy_options::recursive);
    fs::copy_file(argv[2], home / "Qx Asm & Dis-Asm 0981" / "C6" / "items.ddf");
    const std::string game = dir.filePath("items.dat").toStdString();
    const std::size_t datBytes = fs::file_size(argv[1]);
    std::ofstream(game, std::ios::binary) << qxencdec::encode("414", ReadFile(argv[1]));
    const quillory::Paths paths = quillory::MakePaths(home.string());

    // The tools alone, the better of two runs (the second finds the file cached).
    fs::copy_file(game, paths.work + "items.dat");
    const double tools = std::min(TimeTools(paths), TimeTools(paths));
    quillory::DeleteFileIfExists(paths.work + "items.dat");

    BenchPrompts prompts(QString::fromStdString(game));
    TForm1::Environment environment;
    environment.paths = paths;
    environment.placementFile = dir.filePath("quillory.ini");
    environment.lockFile = dir.filePath("quillory.lock");
    environment.prompts = &prompts;
    TForm1 window(environment);
    window.resize(1024, 768);
    window.show();
    QApplication::processEvents();
    const long rssBefore = StatusKb("VmRSS");
    // The peak of the open itself, sampled: the kernel's high-water mark
    // would also hold the set-up's own encoding of the file.
    std::atomic<bool> opening{true};
    std::atomic<long> peakKb{rssBefore};
    std::thread sampler([&] {
        while (opening) {
            const long kb = StatusKb("VmRSS");
            if (kb > peakKb)
                peakKb = kb;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });

    QElapsedTimer timer;
    timer.start();
    window.OpenFile1Click();
    TableView* view = window.editor()->tableView();
    view->repaint();
    QApplication::processEvents();
    const double open = Ms(timer);
    const long rssOpen = StatusKb("VmRSS");
    opening = false;  // before the text below is joined for its size
    sampler.join();
    const long peak = std::max(peakKb.load(), rssOpen);
    // More rounds, each the tools alone and then the open again (the window
    // letting the table it holds go), so that a change of the machine's load
    // hits both alike: on a shared machine one open against one run of the
    // tools moves by more than the window's own share.
    std::vector<double> roundOpens, roundTools;
    if (const char* rounds = std::getenv("QUILLORY_BENCH_ROUNDS")) {
        for (int round = 0; round < std::atoi(rounds); ++round) {
            fs::copy_file(game, paths.work + "items.dat");
            roundTools.push_back(TimeTools(paths));
            quillory::DeleteFileIfExists(paths.work + "items.dat");
            timer.restart();
            window.OpenFile1Click();
            view->repaint();
            QApplication::processEvents();
            roundOpens.push_back(Ms(timer));
        }
    }
    const TableModel* model = window.editor()->model();
    const std::size_t tableBytes = window.EditorText().size();

    timer.restart();
    view->goToCell(model->rowCount() - 1, 2);
    view->repaint();
    QApplication::processEvents();
    const double scroll = Ms(timer);
    timer.restart();
    window.editor()->model()->setData(view->currentIndex(), QStringLiteral("Edited at the end"), Qt::EditRole);
    view->repaint();
    QApplication::processEvents();
    const double edit = Ms(timer);

    std::printf("DAT file:                        %zu bytes\n", datBytes);
    std::printf("table:                           %zu bytes, %d rows, %d columns\n", tableBytes, model->rowCount(),
                model->columnCount());
    std::printf("qxencdec + qxdisasm alone:       %8.1f ms\n", tools);
    std::printf("open to painted Table view:      %8.1f ms (%.2f x the tools)\n", open, open / tools);
    if (!roundOpens.empty()) {
        std::printf("open again, %zu rounds after the tools alone:", roundOpens.size());
        for (std::size_t k = 0; k < roundOpens.size(); ++k)
            std::printf(" %.2f", roundOpens[k] / roundTools[k]);
        std::printf(" x\n");
        std::printf("  medians: open %.1f ms, tools %.1f ms (%.2f x)\n", Median(roundOpens), Median(roundTools),
                    Median(roundOpens) / Median(roundTools));
    }
    std::printf("scroll to the last row, painted: %8.1f ms\n", scroll);
    std::printf("edit a cell there, painted:      %8.1f ms\n", edit);
    std::printf("window memory before open:       %8.1f MB\n", double(rssBefore) / 1024);
    std::printf("window memory with the table:    %8.1f MB (%.2f x the table)\n", double(rssOpen) / 1024,
                double(rssOpen) * 1024 / double(tableBytes));
    std::printf("peak memory during the open:     %8.1f MB (%.2f x the table; %.2f x above the window before)\n",
                double(peak) / 1024, double(peak) * 1024 / double(tableBytes),
                double(peak - rssBefore) * 1024 / double(tableBytes));
    if (std::getenv("QUILLORY_BENCH_PHASES")) {
        // The window's own part of the open, on the same table.
        const std::string table = dir.filePath("table.txt").toStdString();
        {
            std::ofstream(table, std::ios::binary) << window.EditorText();
        }
        timer.restart();
        quillory::BlockList lines = quillory::ReadTextBlocks(table);
        std::printf("phase: read the table into lines: %8.1f ms\n", Ms(timer));
        timer.restart();
        window.SetEditorBlocks(std::move(lines));
        std::printf("phase: lines into the editor:     %8.1f ms\n", Ms(timer));
        timer.restart();
        view->repaint();
        QApplication::processEvents();
        std::printf("phase: first paint:               %8.1f ms\n", Ms(timer));
    }
    if (std::getenv("QUILLORY_BENCH_WHOLE_TABLE")) {
        // Every cell at once: select all, Delete, undo. The step's memory is
        // counted from here: more rounds of the open leave memory freed but
        // kept by the C library.
        const long rssBeforeStep = StatusKb("VmRSS");
        timer.restart();
        view->selectAll();
        view->clearSelection();
        view->repaint();
        QApplication::processEvents();
        std::printf("select all and Delete, painted:  %8.1f ms\n", Ms(timer));
        timer.restart();
        window.editor()->undo();
        view->repaint();
        QApplication::processEvents();
        std::printf("undo that, painted:              %8.1f ms\n", Ms(timer));
        const long rssStep = StatusKb("VmRSS");
        std::printf("memory then:                     %8.1f MB (the step: %.2f x the table)\n", double(rssStep) / 1024,
                    double(rssStep - rssBeforeStep) * 1024 / double(tableBytes));
    }
    if (std::getenv("QUILLORY_BENCH_VIEWS"))
        BenchSortAndFilter(window);
    if (text) {
        timer.restart();
        window.editor()->showText();
        window.RzMemo1->repaint();
        QApplication::processEvents();
        std::printf("first switch to the Text view:   %8.1f ms, memory then %.1f MB\n", Ms(timer),
                    double(StatusKb("VmRSS")) / 1024);
    }
    QDir::setCurrent(dir.path());
    return 0;
}
