// A window on a program directory P that holds copies of the staged tools
// (qxencdec stand-in, both converters, their definitions), with a space in
// its name, and the user's game files (copies of the samples) beside it; and
// reading back what the stand-in encoded. Needs QUILLORY_STAGING_DIR.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "gui_test_support.h"
#include "stand_in_format.h"

inline std::string ReadBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll().toStdString();
}

// The plain bytes of a file the stand-in encoded, and its header version.
inline std::pair<std::string, std::string> Decode(const QString& path)
{
    qxencdec::decode_error why{};
    const auto result = qxencdec::decode(ReadBytes(path), why);
    if (!result)
        return {"<not encoded>", ""};
    return {result->plain, result->version};
}

// A program directory P holding the staged tools and samples, and a window on it.
struct StagedWindow {
    QTemporaryDir scratch;
    QString home;  // P
    QString games; // the user's game files (copies of the samples)
    std::unique_ptr<WindowFixture> fixture;

    StagedWindow()
    {
        home = scratch.filePath("Quillory home");
        games = scratch.filePath("game files");
        namespace fs = std::filesystem;
        const fs::path staging(QUILLORY_STAGING_DIR);
        fs::create_directories(home.toStdString());
        for (const char* dir : {"QxEncDec281", "Qx Asm & Dis-Asm 0981"})
            fs::copy(staging / dir, fs::path(home.toStdString()) / dir, fs::copy_options::recursive);
        fs::copy(staging / "samples", games.toStdString(), fs::copy_options::recursive);
        fixture = std::make_unique<WindowFixture>();
    }

    TForm1* window() const { return fixture->window.get(); }
    FakePrompts& prompts() const { return fixture->prompts; }
    QString game(const char* name) const { return games + u'/' + QString::fromLatin1(name); }

    // The window's files live in the fixture's folder; its tools here.
    void usePaths()
    {
        TForm1::Environment environment;
        environment.paths = quillory::MakePaths(QDir::toNativeSeparators(home).toStdString());
        environment.placementFile = fixture->dir.filePath("quillory.ini");
        environment.lockFile = fixture->dir.filePath("quillory.lock");
        environment.prompts = &fixture->prompts;
        fixture->options.reset();
        fixture->about.reset();
        fixture->window = std::make_unique<TForm1>(environment);
        fixture->about = std::make_unique<TAboutBox>(fixture->window.get());
        fixture->options = std::make_unique<TForm4>(fixture->window.get());
        fixture->window->useDialogs(fixture->about.get(), fixture->options.get());
    }

    void open(const QString& path, const char* entry = "OpenFile1")
    {
        prompts().openAnswers << path;
        fixture->action(entry)->trigger();
    }
};

