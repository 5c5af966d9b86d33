// Shared by the window's tests: prompts that answer in place of a user and
// record what was asked, a main window set up in a scratch directory (its own
// placement file and lock), a way to answer a modal dialog that a command is
// about to open, and a whole-file read.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "about.h"
#include "look.h"
#include "main.h"
#include "options.h"
#include "prompts.h"

// Every question is recorded as one line ("open <filter>", "save <title> |
// <proposed> | <filter> | <extension>[ | in <directory>]", "warning", "header <preselected>",
// "message <text>", "error <text>", "save changes <name>", "replace
// <path>", "import", "convert <text>"); answers come from the queues, and an
// empty queue or a null QString answers as a user cancelling.
class FakePrompts : public Prompts {
public:
    QStringList asked;
    QStringList openAnswers;
    QStringList saveAnswers;
    std::deque<bool> warningAnswers;
    QStringList headerAnswers;
    std::deque<quillory::SaveChoice> saveChangesAnswers;  // empty: Cancel
    std::deque<bool> replaceAnswers;                      // empty: No
    std::deque<RecoverChoice> recoverAnswers;             // empty: Later
    std::deque<bool> readOnlyAnswers;                     // empty: No
    QStringList importAnswers;
    std::deque<bool> convertAnswers;  // empty: Cancel

    std::optional<QString> openFile(QWidget*, const QString& filter) override
    {
        asked << QStringLiteral("open ") + filter;
        return take(openAnswers);
    }
    std::optional<QString> saveFile(QWidget*, const quillory::SaveDialogRequest& request) override
    {
        asked << QStringLiteral("save %1 | %2 | %3 | %4")
                     .arg(QString::fromStdString(request.title), QString::fromStdString(request.proposed_name),
                          QString::fromStdString(request.filter), QString::fromStdString(request.default_extension));
        if (!request.directory.empty())
            asked.last() += QStringLiteral(" | in ") + QString::fromStdString(request.directory);
        return take(saveAnswers);
    }
    bool askLoadUndecrypted(QWidget*) override
    {
        asked << QStringLiteral("warning");
        if (warningAnswers.empty())
            return false;
        const bool answer = warningAnswers.front();
        warningAnswers.pop_front();
        return answer;
    }
    std::optional<QString> chooseHeader(QWidget*, const QString& preselected) override
    {
        asked << QStringLiteral("header ") + preselected;
        return take(headerAnswers);
    }
    void messageBox(const QString& text) override { asked << QStringLiteral("message ") + text; }
    void errorBox(QWidget*, const QString& text) override { asked << QStringLiteral("error ") + text; }
    quillory::SaveChoice askSaveChanges(QWidget*, const QString& name) override
    {
        asked << QStringLiteral("save changes ") + name;
        if (saveChangesAnswers.empty())
            return quillory::SaveChoice::Cancel;
        const quillory::SaveChoice answer = saveChangesAnswers.front();
        saveChangesAnswers.pop_front();
        return answer;
    }
    bool askReplaceReadOnly(QWidget*, const QString& name) override
    {
        asked << QStringLiteral("read-only ") + name;
        if (readOnlyAnswers.empty())
            return false;
        const bool answer = readOnlyAnswers.front();
        readOnlyAnswers.pop_front();
        return answer;
    }
    bool askReplaceGameFile(QWidget*, const QString& path) override
    {
        asked << QStringLiteral("replace ") + path;
        if (replaceAnswers.empty())
            return false;
        const bool answer = replaceAnswers.front();
        replaceAnswers.pop_front();
        return answer;
    }

    RecoverChoice askRecover(QWidget*, const QString& name) override
    {
        asked << QStringLiteral("recover ") + name;
        if (recoverAnswers.empty())
            return RecoverChoice::Later;
        const RecoverChoice answer = recoverAnswers.front();
        recoverAnswers.pop_front();
        return answer;
    }
    std::optional<QString> importFile(QWidget*) override
    {
        asked << QStringLiteral("import");
        return take(importAnswers);
    }
    bool askConvertImport(QWidget*, const QString& text) override
    {
        asked << QStringLiteral("convert ") + text;
        if (convertAnswers.empty())
            return false;
        const bool answer = convertAnswers.front();
        convertAnswers.pop_front();
        return answer;
    }

private:
    static std::optional<QString> take(QStringList& answers)
    {
        const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
        if (answer.isNull())
            return std::nullopt;
        return answer;
    }
};

// The whole file, or "<missing>" when it cannot be read.
inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A main window with the About and Options dialogs, as the program makes
// them, whose files live in a scratch directory.
struct WindowFixture {
    QTemporaryDir dir;
    FakePrompts prompts;
    std::unique_ptr<TForm1> window;
    std::unique_ptr<TAboutBox> about;
    std::unique_ptr<TForm4> options;

    explicit WindowFixture(bool fakePrompts = true)
    {
        // The program's application-wide look, so that its style sheet and
        // hint style are in force as they are for a user.
        static const bool lookInstalled = (look::InstallApplicationLook(), true);
        (void)lookInstalled;
        TForm1::Environment environment;
        environment.paths = quillory::MakePaths(dir.path().toStdString());
        environment.placementFile = dir.filePath(QStringLiteral("quillory.ini"));
        environment.lockFile = dir.filePath(QStringLiteral("quillory.lock"));
        environment.prompts = fakePrompts ? &prompts : nullptr;
        window = std::make_unique<TForm1>(environment);
        window->startUp();
        about = std::make_unique<TAboutBox>(window.get());
        options = std::make_unique<TForm4>(window.get());
        window->useDialogs(about.get(), options.get());
    }
    ~WindowFixture()
    {
        options.reset();
        about.reset();
        window.reset();
    }

    QAction* action(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }
};

// Answers the modal dialog of type D that the next command opens: once the
// dialog is up, `answer` runs on it (and closes it, so the command's exec()
// returns). Stops looking when it goes out of scope, answered or not.
template <typename D>
class DialogAnswer {
public:
    explicit DialogAnswer(std::function<void(D*)> answer) : answer_(std::move(answer))
    {
        QObject::connect(&poll_, &QTimer::timeout, &poll_, [this] {
            if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
                poll_.stop();
                answered_ = true;
                answer_(dialog);
            }
        });
        poll_.start(10);
    }

    bool answered() const { return answered_; }

private:
    std::function<void(D*)> answer_;
    QTimer poll_;
    bool answered_ = false;
};
