// How long the window is busy with a large table: a generated table of about
// 20 MB (tab-separated rows like qxdisasm writes) is read as the open command
// reads it, put into the editor, painted, and taken back out as for a save.
// A timing program, not a test: run it by hand (headless: QT_QPA_PLATFORM=offscreen).
//   quillory_large_table_bench [megabytes]
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "about.h"
#include "main.h"
#include "options.h"
#include "panes.h"
#include "prompts.h"
#include "text_lines.h"

namespace {

// Rows of numbers and short texts, about 120 bytes each.
std::string MakeTable(std::size_t bytes)
{
    std::mt19937 random(20070612);
    std::string table = "id\tname\tlevel\tprice\tweight\tflags\tmesh\ttexture\n";
    table.reserve(bytes + 256);
    for (unsigned row = 1; table.size() < bytes; ++row) {
        table += std::to_string(row) + "\tItem of the realm " + std::to_string(random() % 100000) + "\t" +
                 std::to_string(random() % 100) + "\t" + std::to_string(random() % 1000000) + "\t" +
                 std::to_string(random() % 1000) + ".25\t0x" + std::to_string(random() % 65536) +
                 "\tmodels/items/weapon_" + std::to_string(row % 977) + ".msh\ttextures/w" + std::to_string(row % 311) +
                 ".dds\n";
    }
    return table;
}

double Ms(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::size_t megabytes = argc > 1 ? std::stoul(argv[1]) : 20;

    QTemporaryDir dir;
    const std::string path = dir.filePath("weapons.txt").toStdString();
    {
        const std::string table = MakeTable(megabytes * 1024 * 1024);
        std::ofstream(path, std::ios::binary) << table;
        std::printf("table: %zu bytes\n", table.size());
    }

    TForm1::Environment environment;
    environment.paths = quillory::MakePaths(dir.path().toStdString());
    environment.placementFile = dir.filePath("quillory.ini");
    environment.lockFile = dir.filePath("quillory.lock");
    TForm1 window(environment);
    window.show();
    QApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    quillory::BlockList lines = quillory::ReadTextBlocks(path);
    const double read = Ms(timer);
    const std::size_t count = lines.size();

    timer.restart();
    window.SetEditorBlocks(std::move(lines));
    const double set = Ms(timer);

    timer.restart();
    window.RzMemo1->repaint();
    QApplication::processEvents();
    const double paint = Ms(timer);

    timer.restart();
    window.RzMemo1->moveCursor(QTextCursor::End);
    window.RzMemo1->repaint();
    QApplication::processEvents();
    const double scroll = Ms(timer);

    timer.restart();
    const std::string text = window.EditorText();
    const double get = Ms(timer);

    std::printf("lines: %zu\n", count);
    std::printf("read file into lines (core):   %8.1f ms\n", read);
    std::printf("put lines into the editor:     %8.1f ms\n", set);
    std::printf("first paint:                   %8.1f ms\n", paint);
    std::printf("jump to the end and paint:     %8.1f ms\n", scroll);
    std::printf("editor text back (for a save): %8.1f ms (%zu bytes)\n", get, text.size());
    std::printf("window busy, open to painted:  %8.1f ms\n", read + set + paint);
    return 0;
}
