// How the window answers while it opens a large DAT file and saves it again:
// the file (from bench/datgen, with its definition) is encoded for the
// qxencdec stand-in, opened through "Open && decrypt file" with the staged
// tools and saved unchanged through "Save && encrypt file", while a timer
// asks the window's editor and log area for a repaint every 5 ms. Reported:
// the time of each step, the longest wait of a repaint request and of the
// event loop, in each step and between steps (the window's own work), and
// every wait over 100 ms.
// A timing program, not a test: run it by hand (headless: QT_QPA_PLATFORM=offscreen).
//   datgen gen item 100M items.dat items.ddf
//   quillory_open_latency_bench items.dat items.ddf
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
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

constexpr int kRequestEveryMs = 5;       // how often a repaint is asked for
constexpr double kAnswerWithinMs = 100;  // the longest wait a user should meet

// No dialog may wait for a user here: the save goes to `target` with header
// 414, and what would be shown in a box is printed.
class BenchPrompts : public QtPrompts {
public:
    QString target;
    std::optional<QString> saveFile(QWidget*, const quillory::SaveDialogRequest&) override { return target; }
    std::optional<QString> chooseHeader(QWidget*, const QString&) override { return QStringLiteral("414"); }
    void messageBox(const QString& text) override { std::fprintf(stderr, "message: %s\n", qPrintable(text)); }
    void errorBox(QWidget*, const QString& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    quillory::SaveChoice askSaveChanges(QWidget*, const QString&) override { return quillory::SaveChoice::Discard; }
};

// Times each repaint request of the editor until its paint event comes.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QElapsedTimer& clock) : clock_(clock) {}
    double pendingSince = -1;  // ms; -1: no request waiting
    double lastWait = 0;       // ms, of the last request answered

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
    double start = -1, end = 0;  // ms
    double longestPaint = 0;     // ms, request to paint
    double longestGap = 0;       // ms, between two timer ticks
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

}  // namespace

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
    prompts.target = dir.filePath(QStringLiteral("saved.dat"));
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

    // Phases by the command and the status line of its running step;
    // "(window)" is the work the window does itself between steps.
    std::vector<std::string> order;
    std::map<std::string, PhaseFigures> phases;
    std::vector<std::string> slow;
    double lastTick = -1;
    std::string lastPhase;
    std::string command;
    bool opening = false;
    bool lastRound = false;  // the command has returned: one more tick counts the wait it ended with
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (!opening)
            return;
        const double now = watch.Now();
        QString status = window.stepProgress()->statusText();
        const qsizetype dots = status.indexOf(QStringLiteral("..."));
        if (dots >= 0)
            status.truncate(dots + 3);  // without the bytes written so far
        const std::string phase = command + ": " + (status.isEmpty() ? std::string("(window)") : status.toStdString());
        PhaseFigures& figures = phases[phase];
        if (figures.start < 0) {
            figures.start = now;
            order.push_back(phase);
        }
        figures.end = now;
        if (lastTick >= 0) {
            // A wait that spans a change of step is the window's own work
            // between the two; one within a step belongs to that step.
            const double gap = now - lastTick;
            const std::string owner = lastPhase == phase ? phase : command + ": (window)";
            PhaseFigures& blocked = phases[owner];
            if (blocked.start < 0) {
                blocked.start = now;
                order.push_back(owner);
            }
            blocked.longestGap = std::max(blocked.longestGap, gap);
            if (gap > kAnswerWithinMs)
                slow.push_back("event loop blocked " + std::to_string(int(gap)) + " ms, from " + lastPhase + " to " +
                               phase);
        }
        if (watch.answered) {
            figures.longestPaint = std::max(figures.longestPaint, watch.lastWait);
            if (watch.lastWait > kAnswerWithinMs)
                slow.push_back("repaint waited " + std::to_string(int(watch.lastWait)) + " ms, answered in " + phase);
            watch.answered = false;
            ++figures.requests;
        }
        if (watch.pendingSince < 0 && !lastRound) {
            watch.pendingSince = now;
            viewport->update();
        }
        lastTick = now;
        lastPhase = phase;
        if (lastRound && watch.pendingSince < 0)
            opening = false;
    });
    ticker.start(kRequestEveryMs);

    // Runs one command and waits for the tick that counts the wait it ended with.
    auto measure = [&](const std::string& name, const std::function<void()>& run) {
        command = name;
        lastRound = false;
        opening = true;
        const double start = watch.Now();
        // The window's work before the first step counts too.
        lastTick = start;
        lastPhase = name + ": (start)";
        run();
        const double took = watch.Now() - start;
        lastRound = true;
        QEventLoop settle;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &settle, [&] {
            if (!opening)
                settle.quit();
        });
        poll.start(kRequestEveryMs);
        settle.exec();
        return took;
    };
    double openedIn = 0, savedIn = 0;
    QTimer::singleShot(50, [&] {
        openedIn = measure("open", [&] { window.openGivenFile(game); });
        savedIn = measure("save", [&] { window.findChild<QAction*>(QStringLiteral("SaveFile1"))->trigger(); });
        QApplication::quit();
    });
    app.exec();

    std::printf("open, dialog answered to last step done: %.0f ms\n", openedIn);
    std::printf("Save && encrypt file, dialogs answered, to done: %.0f ms (%lld bytes written)\n", savedIn,
                static_cast<long long>(QFileInfo(prompts.target).size()));
    std::printf("%-46s %9s %14s %14s %9s\n", "phase", "ms", "longest paint", "longest gap", "requests");
    double worstInSteps = 0, worst = 0;
    for (const std::string& phase : order) {
        const PhaseFigures& f = phases[phase];
        const bool window_work = phase.find("(window)") != std::string::npos;
        // The window's own work has no span of its own: it falls between the steps.
        const std::string span = window_work ? std::string("-") : std::to_string(int(f.end - f.start));
        std::printf("%-46s %9s %11.1f ms %11.1f ms %9d\n", phase.c_str(), span.c_str(), f.longestPaint, f.longestGap,
                    f.requests);
        const double phaseWorst = std::max(f.longestPaint, f.longestGap);
        worst = std::max(worst, phaseWorst);
        if (!window_work)
            worstInSteps = std::max(worstInSteps, phaseWorst);
    }
    std::printf("longest wait while a step ran: %.1f ms; overall: %.1f ms (goal: under %.0f ms)\n", worstInSteps, worst,
                kAnswerWithinMs);
    for (const std::string& line : slow)
        std::printf("  %s\n", line.c_str());
    return 0;
}
