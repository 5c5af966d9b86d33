// A program directory P holding the staged tools (both converters and the
// qxencdec stand-in) and copies of the samples as the user's game files, with
// a main window on it, for the tests that open and save with the real tools.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "gui_test_support.h"
#include "panes.h"
#include "stand_in_format.h"
#include "table_editor.h"

std::string ReadBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll().toStdString();
}

// The plain bytes of a file the stand-in encoded, and its header version.
std::pair<std::string, std::string> Decode(const QString& path)
{
    qxencdec::decode_error why{};
    const auto result = qxencdec::decode(ReadBytes(path), why);
    if (!result)
        return {"<not encoded>", ""};
    return {result->plain, result->version};
}

// Types `replacement` over the first `word` of the editor in the Text view,
// as a user does.
inline void TypeOver(TForm1* window, const QString& word, const QString& replacement)
{
    window->editor()->showText();
    const QString text = window->RzMemo1->toPlainText();
    QTextCursor cursor = window->RzMemo1->textCursor();
    cursor.setPosition(int(text.indexOf(word)));
    cursor.setPosition(int(text.indexOf(word) + word.size()), QTextCursor::KeepAnchor);
    window->RzMemo1->setTextCursor(cursor);
    window->RzMemo1->setFocus();
    QTest::keyClicks(window->RzMemo1, replacement);
}

// A program directory P holding the staged tools and samples, and a window on it.
struct StagedWindow {
    QTemporaryDir scratch;
    QString home;   // P
    QString games;  // the user's game files (copies of the samples)
    std::unique_ptr<WindowFixture> fixture;

    // `homeName` may hold "/" for a deeper P.
    explicit StagedWindow(const QString& homeName = QStringLiteral("Quillory home"))
    {
        home = scratch.filePath(homeName);
        games = scratch.filePath("game files");
        const std::filesystem::path staging(QUILLORY_STAGING_DIR);
        std::filesystem::create_directories(FsPath(home));
        for (const char* dir : {"QxEncDec281", "Qx Asm & Dis-Asm 0981"})
            std::filesystem::copy(staging / dir, FsPath(home) / dir, std::filesystem::copy_options::recursive);
        std::filesystem::copy(staging / "samples", FsPath(games), std::filesystem::copy_options::recursive);
        fixture = std::make_unique<WindowFixture>();
    }

    // A QString path for std::filesystem, whatever the system's code page.
    static std::filesystem::path FsPath(const QString& path) { return std::filesystem::path(path.toStdU16String()); }

    TForm1* window() const { return fixture->window.get(); }
    FakePrompts& prompts() const { return fixture->prompts; }
    QString game(const char* name) const { return games + u'/' + QString::fromLatin1(name); }

    // The window's files live in the fixture's folder; its tools here. With
    // `realPrompts` the window asks through the real dialogs.
    void usePaths(bool realPrompts = false)
    {
        TForm1::Environment environment;
        environment.paths = quillory::MakePaths(ToSystem(QDir::toNativeSeparators(home)));
        environment.placementFile = fixture->dir.filePath("quillory.ini");
        environment.lockFile = fixture->dir.filePath("quillory.lock");
        environment.prompts = realPrompts ? nullptr : &fixture->prompts;
        fixture->options.reset();
        fixture->about.reset();
        fixture->window = std::make_unique<TForm1>(environment);
        fixture->window->startUp();
        fixture->about = std::make_unique<TAboutBox>(fixture->window.get());
        fixture->options = std::make_unique<TForm4>(fixture->window.get());
        fixture->window->useDialogs(fixture->about.get(), fixture->options.get());
    }

    void open(const QString& path, const char* entry = "OpenFile1")
    {
        prompts().openAnswers << path;
        fixture->action(entry)->trigger();
    }

    // The window on P, shown, with the sample game file `name` opened as a
    // user opens it; nullptr when the window was never shown.
    TForm1* showWithSample(const char* name)
    {
        usePaths();
        TForm1* shown = window();
        shown->show();
        if (!QTest::qWaitForWindowExposed(shown))
            return nullptr;
        open(game(name));
        return shown;
    }
};
