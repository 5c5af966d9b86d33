// The main window (TForm1): menus, the command bar, the editor and the four
// log panes. It offers the open and save workflows of the core the dialogs and
// panes they need (quillory::UI) and runs the editing and log commands itself.
// Assembly lives in main.cpp, the command handlers in main_commands.cpp, the
// core's view of the window in main_ui.cpp.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "edit_journal.h"
#include "paths.h"
#include "session.h"
#include "table_layout.h"
#include "ui.h"

class CommandBar;
class EditorLock;
class EditorPane;
class LogPane;
class Prompts;
class QAction;
class QMenu;
class QTabWidget;
class QTimer;
class SingleInstance;
class StepProgress;
class TAboutBox;
class TForm4;
class TableEditor;
class QLabel;
class FindDialog;

class TForm1 : public QMainWindow, public quillory::UI {
    Q_OBJECT
public:
    // Where the window finds its tools and keeps its files; the defaults are
    // those of the installed program.
    struct Environment {
        quillory::Paths paths;
        QString placementFile;
        QString lockFile;
        QString serverName;          // where a later start hands over; empty: nowhere
        Prompts* prompts = nullptr;  // nullptr: ask the user with the real dialogs

        static Environment Installed();
    };

    explicit TForm1(Environment environment, QWidget* parent = nullptr);
    ~TForm1() override;

    // The dialogs that live as long as the window (made after it, at start).
    void useDialogs(TAboutBox* about, TForm4* options);

    // The program's start-up work, once, after the window is made: the
    // single-instance rule (a lock and the server a later start reaches) and
    // the settings of the INI file that are not the placement (the editor's
    // zoom). The constructor only assembles the window.
    void startUp();

    // False when another instance was running at startUp: the program then
    // hands its start over to it and ends without showing this one.
    bool isFirstInstance() const;
    SingleInstance& instance() { return *instance_; }

    // main_startup.cpp: a file named on the command line, handed over by a
    // later start or dropped on the window. Opens `path` as "Open && decrypt
    // file" does, by running that command with its dialog answered with
    // `path`. Nothing happens, and false comes back, while a dialog is open or
    // the command is disabled (another command runs).
    bool openGivenFile(const QString& path);
    // main_recovery.cpp: at start, for each journal of unsaved edits that an
    // earlier run left behind (it ended without closing its window), asks
    // "Recover unsaved edits to NAME?"; Recover opens the file as Open does
    // and replays the edits.
    void offerRecovery();
    // Writes the waiting journal records now; false when they cannot be written.
    bool writeJournal();
    QString journalPath() const;
    bool journalPending() const;
    // The File menu's recent files, newest first.
    QStringList recentFiles() const;

    // Restores the window from minimized, raises and activates it.
    void bringToFront();

    // True while a workflow runs; the commands that would start another are disabled.
    bool workflowRunning() const { return workflows_ > 0; }
    StepProgress* stepProgress() const { return progress_; }

    quillory::Session& session() { return session_; }
    const quillory::Paths& paths() const { return environment_.paths; }

    EditorPane* RzMemo1 = nullptr;  // editor, Text view
    TableEditor* editor() const { return editor_; }
    LogPane* RzMemo2 = nullptr;  // qxencdec log
    LogPane* RzMemo3 = nullptr;  // converter log
    LogPane* RzMemo4 = nullptr;  // error log
    LogPane* RzMemo5 = nullptr;  // program log

    // quillory::UI
    std::optional<std::string> ChooseOpenFile(const std::string& filter) override;
    std::optional<std::string> ChooseSaveFile(const quillory::SaveDialogRequest& request) override;
    void ClearPane(quillory::Pane pane) override;
    void SetEditorLines(const quillory::LineList& lines) override;
    void SetEditorLines(quillory::LineList&& lines) override;
    void SetEditorBlocks(quillory::BlockList&& lines) override;
    std::string EditorText() override;
    std::unique_ptr<quillory::TextBlocks> EditorBlocks() override;
    void SetLogLines(quillory::Pane pane, const quillory::LineList& lines) override;
    quillory::LineList LogLines(quillory::Pane pane) override;
    void AppendProgramLog(const std::string& line) override;
    quillory::Chronicle CheckedChronicle() override;
    bool AskLoadUndecrypted() override;
    std::optional<std::string> ChooseHeaderVersion(const std::string& preselected) override;
    void ShowMessageBox(const std::string& text) override;
    void ShowFileError(const std::string& text) override;
    void RunStep(const quillory::Step& step, quillory::Cancellation& cancel,
                 const std::function<void()>& work) override;
    void ShowLogPane(quillory::Pane pane) override;
    void ShowStatus(const std::string& text) override;
    bool EditorModified() override;
    void SetEditorUnmodified() override;
    quillory::SaveChoice AskSaveChanges(const std::string& name) override;
    bool AskReplaceGameFile(const std::string& path) override;
    bool AskReplaceReadOnly(const std::string& name) override;
    bool CheckBeforeSave() override;
    std::optional<quillory::Chronicle> ChooseCompareChronicle(quillory::Chronicle current) override;

public slots:
    // menu "&File", "Options", "About"
    void OpenFile1Click();
    void SaveFile1Click();
    void SaveTXTfile1Click();
    void ImportTableClick();
    void CompareWith1Click();  // main_compare.cpp
    void Exit1Click();
    void Glo1Click();
    void NFO1Click();
    // command bar, groups "File", "Edit", "Log"
    void RzGroup1Items0Click();
    void RzGroup1Items1Click();
    void RzGroup1Items2Click();
    void RzGroup1Items3Click();
    void RzGroup2Items0Click();
    void RzGroup2Items1Click();
    void RzGroup2Items2Click();
    void RzGroup2Items3Click();
    void RzGroup2Items4Click();
    void RzGroup2Items5Click();
    void RzGroup3Items0Click();
    void RzGroup3Items1Click();
    void RzGroup3Items2Click();
    // editor context menu
    void N121Click();
    void N1232Click();
    void Past1Click();
    void Past2Click();
    void Delete1Click();
    void SelectAll1Click();
    void SaveTXTfile2Click();
    // log context menus
    void Copy1Click();
    void SelectAll2Click();
    void Savelog1Click();
    void Copy2Click();
    void SelectAll3Click();
    void Savelog2Click();
    void Copy3Click();
    void SelectAll4Click();
    void Copy4Click();
    void SelectAll5Click();

    // menu "&Edit" and "&View" (main_table.cpp): the table editor's commands
    void RedoClick();
    void FillDownClick();
    void FindClick();
    void FindNextClick();
    void FindPreviousClick();
    void ReplaceClick();
    void GoToClick();
    void CheckTableClick();
    void ShowTableClick();
    void ShowTextClick();
    void SwitchViewClick();
    void ZoomInClick();
    void ZoomOutClick();
    void ZoomResetClick();
    // menu "&View" (main_views.cpp): the Table view's frozen columns and filter
    void FreezeColumnsClick();
    void FilterRowsClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // main_startup.cpp
    void takeOverStart(const QString& file);
    void acceptFileDrops();

    // main_recovery.cpp
    void createRecovery();
    void createRecentMenu(QMenu* file, QAction* before);
    // After an Open: a table that was loaded joins the recent files.
    void noteOpened(int loadsBefore);
    void openRecent(const QString& path);
    quillory::JournalHeader journalIdentity() const;
    // Asks about one journal left behind and does what the user chose.
    void offerJournal(const QString& path);

    // main.cpp: assembly
    using Handler = void (TForm1::*)();
    QAction* addCommand(QWidget* where, const char* name, const QString& caption, const QIcon& icon, Handler handler);
    void createMenus();
    QWidget* createCommandBar();
    QWidget* createLogGroup();
    void createContextMenus();
    struct LogMenu {
        const char* menu;
        const char* copyName;
        Handler copy;
        const char* selectAllName;
        Handler selectAll;
        const char* saveName = nullptr;
        Handler save = nullptr;  // nullptr: the log cannot be saved
    };
    void createLogMenu(LogPane* pane, const LogMenu& entries);

    // main_table.cpp: the editor area, its menus and the status bar
    void createTableEditor();
    void createEditMenus();
    std::optional<quillory::TableLayout> openedTableLayout() const;
    // The check of the table, its qxasm run as a step in the status bar;
    // false for a row error, which is then shown. With `box` a row error is
    // said in a box as well (a save stops there).
    bool checkInStep(bool box = false);
    void openFindDialog(bool replace);
    void loadZoom();
    void saveZoom();
    // main_views.cpp
    void createViewCommands(QMenu* view);
    void loadViewSettings();
    void saveViewSettings();

    // main_commands.cpp: the commands shared by several entries
    void saveLog(LogPane* pane, const char* title, const char* proposedName);
    void saveEncDecLog();
    void saveConverterLog();
    void applyOptions();
    LogPane* logPane(quillory::Pane pane) const;

    // main_commands.cpp: one workflow at a time, the others' commands disabled meanwhile
    class WorkflowScope;
    void setWorkflowCommandsEnabled(bool enabled);
    // "weapons.dat [C6] * - Qx Quillory {Enchanced}"
    void updateTitle();
    // "Save changes to NAME?" before the editor's text goes; true to go on.
    bool maySaveChanges();

    Environment environment_;
    std::unique_ptr<Prompts> ownPrompts_;
    Prompts* prompts_ = nullptr;
    std::unique_ptr<SingleInstance> instance_;
    quillory::Session session_;
    TAboutBox* about_ = nullptr;
    TForm4* options_ = nullptr;
    bool placementRestored_ = false;
    StepProgress* progress_ = nullptr;
    EditorLock* editorLock_ = nullptr;
    int workflows_ = 0;
    bool closeAfterWorkflow_ = false;
    QList<QAction*> workflowCommands_;
    std::optional<QString> givenOpenFile_;  // answers the next Open dialog instead of the user

    QAction* C51 = nullptr;  // "C5 (Cinderveil)"
    QAction* C61 = nullptr;  // "C6 (Duskmere)"
    QMenu* editorMenu_ = nullptr;
    QTabWidget* RzPageControl1 = nullptr;
    TableEditor* editor_ = nullptr;
    QLabel* position_ = nullptr;
    FindDialog* find_ = nullptr;
    QAction* showTable_ = nullptr;
    QAction* showText_ = nullptr;
    QAction* importTable_ = nullptr;
    bool goToByFirstColumn_ = false;  // the Go to dialog's last kind of target in the Table view  // "Import table...":
                                      // while a DAT table is open
    std::unique_ptr<quillory::JournalWriter> journal_;
    QTimer* journalTimer_ = nullptr;
    QMenu* recentMenu_ = nullptr;
};
