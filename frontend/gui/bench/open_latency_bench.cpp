// How the window answers while it opens a large DAT file: the file (from
// bench/datgen, with its definition) is encoded for the qxencdec stand-in and
// opened through "Open && decrypt file" with the staged tools, while a timer
// asks the window's editor and log area for a repaint every 5 ms. Reported:
// the time of each step, the longest wait of a repaint request and of the
// event loop, in each step and between steps (the window's own work), and
// every wait over 100 ms.
// A timing program, not a test: run it by hand (headless: QT_QPA_PLATFORM=offscreen).
//   datgen gen item 100M items.dat items.ddf
//   quillory_open_latency_bench items.dat items.ddf
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "about.h"
#include "main.h"
#include "options.h"
#include "prompts.h"
#include "stand_in_format.h"
#include "step_progress.h"

namespace {

constexpr int kRequestEveryMs = 5;      // how often a repaint is asked for
constexpr double kAnswerWithinMs = 100; // the longest wait a user should meet

// No dialog may wait for a user here: what would be shown is printed.
class BenchPrompts : public QtPrompts {
  public:
    void messageBox(const QString& text) override { std::fprintf(stderr, "message: %s\n", qPrintable(text)); }
    void errorBox(QWidget*, const QString& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    quillory::SaveChoice askSaveChanges(QWidget*, const QString&) override { return quillory::SaveChoice::Discard; }
};

// Times each repaint request of the editor until its paint event comes.
class PaintWatch : public QObject {
  public:
    explicit PaintWatch(QElapsedTimer& clock) : clock_(clock) {}
    double pendingSince = -1; // ms; -1: no request waiting
    double lastWait = 0;      // ms, of the last request answered

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && pendingSince >= 0) {
            lastWait = Now() - pendingSince;
            pendingSince = -1;
            answered = true;
        }
        return QObject::eventFilter(watched, event);
    }
    double Now() const { return double(clock_.nsecsElapsed()) / 1e6; }
    bool answered = false;

  private:
    QElapsedTimer& clock_;
};

struct PhaseFigures {
    double start = -1, end = 0; // ms
    double longestPaint = 0;    // ms, request to paint
    double longestGap = 0;      // ms, between two timer ticks
    int requests = 0;
};

bool ReadFile(const std::string& path, std::string& bytes)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll().toStdString();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: quillory_open_latency_bench <items.dat> <items.ddf>\n");
        return 2;
    }
    std::string dat, ddf;
    if (!ReadFile(argv[1], dat) || !ReadFile(argv[2], ddf)) {
        std::fprintf(stderr, "cannot read the DAT file or its definition\n");
        return 2;
    }

    // P with the staged tools and the definition as C6/items.ddf; the
    // encoded file in a folder of its own.
    namespace fs = std::filesystem;
    QTemporaryDir dir;
    const fs::path home = fs::path(dir.path().toStdString()) / "Quillory home";
    fs::create_directories(home);
    for (const char* tools : {"QxEncDec281", "Qx Asm & Dis-Asm 0981"})
        fs::copy(fs::path(QUILLORY_STAGING_DIR) / tools, home / tools, fs::copy_options::recursive);
    QFile(QString::fromStdString((home / "Qx Asm & Dis-Asm 0981" / "C6" / "items.ddf").string())).remove();
    {
        QFile out(QString::fromStdString((home / "Qx Asm & Dis-Asm 0981" / "C6" / "items.ddf").string()));
        if (!out.open(QIODevice::WriteOnly) || out.write(ddf.data(), qint64(ddf.size())) != qint64(ddf.size()))
            return 2;
    }
    const QString game = dir.filePath(QStringLiteral("items.dat"));
    {
        const std::string encoded = qxencdec::encode("414", dat);
        QFile out(game);
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(encoded.data(), qint64(encoded.size())) != qint64(encoded.size()))
            return 2;
    }
    std::printf("DAT file: %zu bytes (encoded %lld)\n", dat.size(), static_cast<long long>(QFileInfo(game).size()));
    dat.clear();
    dat.shrink_to_fit();

    BenchPrompts prompts;
    TForm1::Environment environment;
    environment.paths =
        quillory::MakePaths(QDir::toNativeSeparators(QString::fromStdString(home.string())).toStdString());
    environment.placementFile = dir.filePath(QStringLiteral("quillory.ini"));
    environment.lockFile = dir.filePath(QStringLiteral("quillory.lock"));
    environment.prompts = &prompts;
    TForm1 window(environment);
    TAboutBox about(&window);
    TForm4 options(&window);
    window.useDialogs(&about, &options);
    window.show();
    QApplication::processEvents();

    QElapsedTimer clock;
    clock.start();
    PaintWatch watch(clock);
    // The whole editor and log area, whichever view of the editor is shown.
    QWidget* viewport = window.centralWidget();
    viewport->installEventFilter(&watch);

    // Phases by the status line of the running step; "(window)" is the work
    // the window does itself between steps.
    std::vector<std::string> order;
    std::map<std::string, PhaseFigures> phases;
    std::vector<std::string> slow;
    double lastTick = -1;
    bool opening = false;
    bool lastRound = false; // the open has returned: one more tick counts the wait it ended with
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (!opening)
            return;
        const double now = watch.Now();
        QString status = window.stepProgress()->statusText();
        const qsizetype dots = status.indexOf(QStringLiteral("..."));
        if (dots >= 0)
            status.truncate(dots + 3); // without the bytes written so far
        const std::string phase = status.isEmpty() ? std::string("(window)") : status.toStdString();
        PhaseFigures& figures = phases[phase];
        if (figures.start < 0) {
            figures.start = now;
            order.push_back(phase);
        }
        figures.end = now;
        if (lastTick >= 0) {
            const double gap = now - lastTick;
            figures.longestGap = std::max(figures.longestGap, gap);
            if (gap > kAnswerWithinMs)
                slow.push_back("event loop blocked " + std::to_string(int(gap)) + " ms, ending in: " + phase);
        }
        if (watch.answered) {
            figures.longestPaint = std::max(figures.longestPaint, watch.lastWait);
            if (watch.lastWait > kAnswerWithinMs)
                slow.push_back("repaint waited " + std::to_string(int(watch.lastWait)) + " ms, ending in: " + phase);
            watch.answered = false;
            ++figures.requests;
        }
        if (watch.pendingSince < 0 && !lastRound) {
            watch.pendingSince = now;
            viewport->update();
        }
        lastTick = now;
        if (lastRound && watch.pendingSince < 0)
            opening = false;
    });
    ticker.start(kRequestEveryMs);

    double openedIn = 0;
    QTimer::singleShot(50, [&] {
        opening = true;
        const double start = watch.Now();
        window.openGivenFile(game);
        openedIn = watch.Now() - start;
        lastRound = true;
        // One more round, so that a paint held up by the last work is counted.
        QTimer::singleShot(200, &app, &QApplication::quit);
    });
    app.exec();

    const std::string text = window.EditorText();
    std::printf("lines in the editor: %lld\n", static_cast<long long>(std::count(text.begin(), text.end(), '\n') + 1));
    std::printf("open, dialog answered to last step done: %.0f ms\n", openedIn);
    std::printf("%-46s %9s %14s %14s %9s\n", "phase", "ms", "longest paint", "longest gap", "requests");
    double worstInSteps = 0, worst = 0;
    for (const std::string& phase : order) {
        const PhaseFigures& f = phases[phase];
        std::printf("%-46s %9.0f %11.1f ms %11.1f ms %9d\n", phase.c_str(), f.end - f.start, f.longestPaint,
                    f.longestGap, f.requests);
        const double phaseWorst = std::max(f.longestPaint, f.longestGap);
        worst = std::max(worst, phaseWorst);
        if (phase != "(window)")
            worstInSteps = std::max(worstInSteps, phaseWorst);
    }
    std::printf("longest wait while a step ran: %.1f ms; overall: %.1f ms (goal: under %.0f ms)\n", worstInSteps, worst,
                kAnswerWithinMs);
    for (const std::string& line : slow)
        std::printf("  %s\n", line.c_str());
    return 0;
}
