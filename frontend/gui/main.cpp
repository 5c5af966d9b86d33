// Assembly of the main window: actions, menus, the command bar, the editor and
// the log panes with their context menus, and the single-instance rule. Every
// command is made the same way by addCommand(); its handler is in
// main_commands.cpp.
#include "main.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include "app_info.h"
#include "command_bar.h"
#include "compare_workflow.h"
#include "document_signals.h"
#include "editor_lock.h"
#include "look.h"
#include "panes.h"
#include "placement.h"
#include "prompts.h"
#include "single_instance.h"
#include "step_progress.h"
#include "table_editor.h"
#include "table_view.h"

namespace {

// Designed placement (client area, as the placement file keeps it) and proportions.
constexpr QRect kDesignedGeometry(203, 123, 711, 534);
constexpr int kOuterHandleWidth = 7;   // pixels
constexpr int kInnerHandleWidth = 2;   // pixels
// 159 of the 704 pixels left beside the outer handle (711 - 7) is about 23 per cent.
constexpr int kCommandBarWidth = 159;  // pixels, 23 per cent
// With kLogHeight this makes 480 pixels, of which 336 is 70 per cent; the splitter scales the pair
// to the height it really has.
constexpr int kEditorHeight = 336;     // pixels, 70 per cent
constexpr int kLogHeight = 144;        // pixels, 30 per cent
constexpr int kTabHeight = 19;         // pixels

// Platforms without an icon theme get the style's standard icon. It needs the application object,
// so it cannot serve to initialize a global.
QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(name), qApp->style()->standardIcon(fallback));
}

}  // namespace

// The environment of a real run, derived from where the program lies. It sets no prompts, and the
// constructor makes its own when it is given none.
TForm1::Environment TForm1::Environment::Installed()
{
    Environment environment;
    environment.paths = quillory::MakePaths(quillory::RunningProgramDirectory());
    environment.placementFile = placement::PlacementFile(QCoreApplication::applicationFilePath());
    const SingleInstance::Names names = SingleInstance::DefaultNames(QCoreApplication::applicationDirPath());
    environment.lockFile = names.lockFile;
    environment.serverName = names.serverName;
    return environment;
}

// The order of the steps matters: the panes come first, the context menus need editor_ and its
// table view, and the workflow list at the end finds commands by name, so every menu and the
// command bar must exist by then. Settings, zoom and the single-instance check wait for startUp().
TForm1::TForm1(Environment environment, QWidget* parent) : QMainWindow(parent), environment_(std::move(environment))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(app_info::MainCaption());
    // Holds until the first showEvent(), which restores the saved placement.
    setGeometry(kDesignedGeometry);

    session_.PlainLoaded = false;

    // Prompts handed in are borrowed and must outlive the window; the default ones are owned by
    // ownPrompts_, with prompts_ pointing at them.
    prompts_ = environment_.prompts;
    if (!prompts_) {
        ownPrompts_ = std::make_unique<QtPrompts>();
        prompts_ = ownPrompts_.get();
    }

    // The panes have no parent yet. createLogGroup() hands the four log panes to the tab widget,
    // which then owns them.
    RzMemo1 = new EditorPane;
    RzMemo2 = new LogPane(LogPane::Encoding::Bytes, QStringLiteral("This Console log\nof qxencdec"));
    RzMemo3 = new LogPane(LogPane::Encoding::Bytes, QStringLiteral("This Console log\nof qxasm-disasm"));
    RzMemo4 = new LogPane(LogPane::Encoding::Bytes, QStringLiteral("Program Error log"));
    RzMemo5 = new LogPane(LogPane::Encoding::SystemPaths, QStringLiteral("Program log"));
    RzMemo2->setObjectName(QStringLiteral("RzMemo2"));
    RzMemo3->setObjectName(QStringLiteral("RzMemo3"));
    RzMemo4->setObjectName(QStringLiteral("RzMemo4"));
    RzMemo5->setObjectName(QStringLiteral("RzMemo5"));

    // editor_ has to be set before createContextMenus(), which attaches the editor's menu to its
    // table view.
    createTableEditor();
    createRecovery();
    createMenus();
    createEditMenus();
    createContextMenus();

    auto* right = new QSplitter(Qt::Vertical);
    right->setObjectName(QStringLiteral("RzSplitter2"));
    right->setHandleWidth(kInnerHandleWidth);
    right->setOpaqueResize(true);
    right->addWidget(editor_);
    right->addWidget(createLogGroup());
    // The stretch factors share out later changes of the window's height; the sizes set below give
    // the starting split.
    right->setStretchFactor(0, 70);
    right->setStretchFactor(1, 30);
    // In proportion: the menu bar's height, and so the space left, differs by platform.
    right->setSizes({kEditorHeight, kLogHeight});

    auto* outer = new QSplitter(Qt::Horizontal);
    outer->setObjectName(QStringLiteral("RzSplitter1"));
    outer->setHandleWidth(kOuterHandleWidth);
    outer->setOpaqueResize(true);
    outer->addWidget(createCommandBar());
    outer->addWidget(right);
    outer->setStretchFactor(0, 23);
    outer->setStretchFactor(1, 77);
    // The right side starts with what the bar and the handle leave: 711 - 159 - 7 = 545 pixels.
    outer->setSizes({kCommandBarWidth, kDesignedGeometry.width() - kCommandBarWidth - kOuterHandleWidth});

    // The designed typeface at 8 points for every control; menus keep the system's.
    const QFont designed = look::PaneFont(look::DefaultFamily());
    outer->setFont(designed);
    // Each pane gets the font itself as well, rather than depending on what it inherits from the
    // splitter.
    for (QPlainTextEdit* pane : std::initializer_list<QPlainTextEdit*>{RzMemo1, RzMemo2, RzMemo3, RzMemo4, RzMemo5})
        pane->setFont(designed);
    editor_->setEditorFont(designed);
    setCentralWidget(outer);
    acceptFileDrops();

    // While a workflow runs: the file commands that would start another one,
    // and the editing commands that would change the text it works on.
    progress_ = new StepProgress(statusBar(), editor_, this);
    editorLock_ = new EditorLock(editor_, this);
    // These are object names as given to addCommand(). A command that exists in the File menu, the
    // command bar and the context menu is a separate action in each, so each one is listed. Copy
    // and Select All leave the text as it is and are not in the list.
    for (const char* name : {"OpenFile1",      "SaveFile1",      "SaveTXTfile1", "CompareWith1",   "RzGroup1Items0",
                             "RzGroup1Items1", "RzGroup1Items2", "SaveTXTfile2", "RzGroup2Items0", "RzGroup2Items1",
                             "RzGroup2Items3", "RzGroup2Items4", "N121",         "N1232",          "Past2",
                             "Delete1",        "Undo1",          "Redo1",        "Replace1",       "CheckTable1"}) {
        // A name that finds no action is skipped without a message, so renaming a command in
        // addCommand() silently drops it from this list unless the name is changed here too.
        if (auto* command = findChild<QAction*>(QString::fromLatin1(name)))
            workflowCommands_.append(command);
    }
    connect(editor_->documentSignals(), &DocumentSignals::modifiedChanged, this, &TForm1::updateTitle);
}

// Defaulted here rather than in the class, because destroying an object held by a unique_ptr needs
// its complete type, and this file includes those headers.
TForm1::~TForm1() = default;

void TForm1::useDialogs(TAboutBox* about, TForm4* options)
{
    about_ = about;
    options_ = options;
}

// Kept apart from the constructor, so a window can be built without taking the instance lock.
// Until it runs, isFirstInstance() is false. A later instance loads neither zoom nor view
// settings, and closeEvent() does not write them for it either.
void TForm1::startUp()
{
    // FormCreate's start-up part: the single-instance rule, then the zoom.
    instance_ = std::make_unique<SingleInstance>(SingleInstance::Names{environment_.lockFile, environment_.serverName});
    // Connected before anything else is done with the instance, so a start handed over by another
    // process reaches takeOverStart().
    connect(instance_.get(), &SingleInstance::startHandedOver, this, &TForm1::takeOverStart);
    if (instance_->isFirst()) {
        loadZoom();
        loadViewSettings();
    }
}

// False as well before startUp() has made the instance, so closing a window that was never started
// up writes no settings.
bool TForm1::isFirstInstance() const
{
    return instance_ && instance_->isFirst();
}

// The window owns the action, whichever menu or bar shows it, and that is what lets the
// constructor find it by name among its children; names therefore have to be unique. The action is
// returned so that callers can add a shortcut or change its state.
QAction* TForm1::addCommand(QWidget* where, const char* name, const QString& caption, const QIcon& icon,
                            Handler handler)
{
    auto* action = new QAction(icon, caption, this);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, handler);
    // The cast gives null for a menu, which then takes the action through the ordinary
    // addAction().
    if (auto* bar = qobject_cast<CommandBar*>(where))
        bar->addEntry(action);
    else
        where->addAction(action);
    return action;
}

void TForm1::createMenus()
{
    const QIcon open = ThemeIcon("document-open", QStyle::SP_DialogOpenButton);
    const QIcon save = ThemeIcon("document-save", QStyle::SP_DialogSaveButton);
    const QIcon saveText = ThemeIcon("document-save-as", QStyle::SP_FileIcon);
    const QIcon exit = ThemeIcon("application-exit", QStyle::SP_DialogCloseButton);

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    // In captions a single ampersand marks the Alt letter and a doubled one shows as "&", so this
    // reads "Open & decrypt file".
    addCommand(file, "OpenFile1", QStringLiteral("&Open && decrypt file"), open, &TForm1::OpenFile1Click)
        ->setShortcut(QKeySequence::Open);
    QAction* saveFile =
        addCommand(file, "SaveFile1", QStringLiteral("&Save && encrypt file"), save, &TForm1::SaveFile1Click);
    saveFile->setShortcut(QKeySequence::Save);
    createRecentMenu(file, saveFile);
    // A fixed key combination, unlike Open and Save above, whose standard keys follow the
    // platform.
    addCommand(file, "SaveTXTfile1", QStringLiteral("Save &TXT file"), saveText, &TForm1::SaveTXTfile1Click)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    file->addSeparator();
    importTable_ = addCommand(file, "ImportTable1", QStringLiteral("&Import table..."),
                              ThemeIcon("document-import", QStyle::SP_FileDialogStart), &TForm1::ImportTableClick);
    // Starts disabled, as no table is open yet; importTable_ is kept so that the state can be
    // changed later.
    importTable_->setEnabled(false);
    // Only while a DAT table is open; the state is settled each time the menu opens.
    QAction* compare =
        addCommand(file, "CompareWith1", QStringLiteral("&Compare with..."), QIcon(), &TForm1::CompareWith1Click);
    // The state is overwritten each time the menu opens, so it has to test for a running workflow
    // too; otherwise opening the menu would enable a command that the workflow had disabled. The
    // command has no shortcut, so a stale state between two openings cannot be used.
    connect(file, &QMenu::aboutToShow, this,
            [this, compare] { compare->setEnabled(!workflowRunning() && quillory::CanCompare(session_)); });
    file->addSeparator();
    addCommand(file, "Exit1", QStringLiteral("E&xit"), exit, &TForm1::Exit1Click)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    // A radio pair: clicking the checked entry leaves it checked.
    QMenu* chronicle = menuBar()->addMenu(QStringLiteral("&Chronicle"));
    auto* chronicles = new QActionGroup(this);
    chronicles->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    C51 = chronicles->addAction(QStringLiteral("C&5 (Cinderveil)"));
    C61 = chronicles->addAction(QStringLiteral("C&6 (Duskmere)"));
    C51->setObjectName(QStringLiteral("C51"));
    C61->setObjectName(QStringLiteral("C61"));
    C51->setCheckable(true);
    C61->setCheckable(true);
    // A new group has nothing checked. One entry is checked here, and from then on the exclusive
    // group keeps exactly one checked.
    C61->setChecked(true);
    chronicle->addActions(chronicles->actions());

    QMenu* options = menuBar()->addMenu(QStringLiteral("&Options"));
    addCommand(options, "Glo1", QStringLiteral("&Global"),
               ThemeIcon("preferences-system", QStyle::SP_FileDialogDetailedView), &TForm1::Glo1Click);

    QMenu* about = menuBar()->addMenu(QStringLiteral("&About"));
    addCommand(about, "NFO1", QStringLiteral("&Info"), ThemeIcon("help-about", QStyle::SP_MessageBoxInformation),
               &TForm1::NFO1Click)
        ->setShortcut(QKeySequence(Qt::Key_F1));
}

// addEntry() is not told a group, so the order of calls decides: each addGroup() comes before the
// commands that belong to it, and finish() after the last of them.
QWidget* TForm1::createCommandBar()
{
    auto* bar = new CommandBar;

    bar->addGroup(QStringLiteral("File"), QStringLiteral("File Menu"));
    // A separate action from the File menu's command, with its own handler; enabling or disabling
    // one does not touch the other.
    addCommand(bar, "RzGroup1Items0", QStringLiteral("Open and decrypt"),
               ThemeIcon("document-open", QStyle::SP_DialogOpenButton), &TForm1::RzGroup1Items0Click);
    addCommand(bar, "RzGroup1Items1", QStringLiteral("Save and encrypt"),
               ThemeIcon("document-save", QStyle::SP_DialogSaveButton), &TForm1::RzGroup1Items1Click);
    addCommand(bar, "RzGroup1Items2", QStringLiteral("Save TXT File"),
               ThemeIcon("document-save-as", QStyle::SP_FileIcon), &TForm1::RzGroup1Items2Click);
    addCommand(bar, "RzGroup1Items3", QStringLiteral("Exit"),
               ThemeIcon("application-exit", QStyle::SP_DialogCloseButton), &TForm1::RzGroup1Items3Click);

    bar->addGroup(QStringLiteral("Edit"), QStringLiteral("Edit Menu"));
    addCommand(bar, "RzGroup2Items0", QStringLiteral("Undo"), ThemeIcon("edit-undo", QStyle::SP_ArrowBack),
               &TForm1::RzGroup2Items0Click);
    addCommand(bar, "RzGroup2Items1", QStringLiteral("Cut"), ThemeIcon("edit-cut", QStyle::SP_DialogResetButton),
               &TForm1::RzGroup2Items1Click);
    addCommand(bar, "RzGroup2Items2", QStringLiteral("Copy"), ThemeIcon("edit-copy", QStyle::SP_FileDialogContentsView),
               &TForm1::RzGroup2Items2Click);
    addCommand(bar, "RzGroup2Items3", QStringLiteral("Past"), ThemeIcon("edit-paste", QStyle::SP_DialogApplyButton),
               &TForm1::RzGroup2Items3Click);
    addCommand(bar, "RzGroup2Items4", QStringLiteral("Delete"), ThemeIcon("edit-delete", QStyle::SP_TrashIcon),
               &TForm1::RzGroup2Items4Click);
    addCommand(bar, "RzGroup2Items5", QStringLiteral("Select All"),
               ThemeIcon("edit-select-all", QStyle::SP_FileDialogListView), &TForm1::RzGroup2Items5Click);

    bar->addGroup(QStringLiteral("Log"), QStringLiteral("Log Menu"));
    addCommand(bar, "RzGroup3Items0", QStringLiteral("Save qxencdec log"),
               ThemeIcon("document-save", QStyle::SP_DialogSaveButton), &TForm1::RzGroup3Items0Click);
    addCommand(bar, "RzGroup3Items1", QStringLiteral("Save qxasm-disasm log"),
               ThemeIcon("document-save", QStyle::SP_DialogSaveButton), &TForm1::RzGroup3Items1Click);
    addCommand(bar, "RzGroup3Items2", QStringLiteral("Save All"),
               ThemeIcon("document-save-all", QStyle::SP_DriveHDIcon), &TForm1::RzGroup3Items2Click);
    bar->finish();

    // Scrolls rather than keeping the window from getting shorter than the bar.
    auto* scroller = new QScrollArea;
    // The scroll area takes ownership of the bar.
    scroller->setWidget(bar);
    // Lets the bar grow with the scroll area, so it fills the width that the splitter gives it.
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroller;
}

// Needs the log panes to exist. The order of the addTab() calls sets the tab indexes, 0 to 3,
// which the tab list below depends on.
QWidget* TForm1::createLogGroup()
{
    RzPageControl1 = new QTabWidget;
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    RzPageControl1->addTab(RzMemo2, QStringLiteral("qxendec"));
    RzPageControl1->addTab(RzMemo3, QStringLiteral("qxasm-disasm"));
    RzPageControl1->addTab(RzMemo4, QStringLiteral("Error"));
    RzPageControl1->addTab(RzMemo5, QStringLiteral("Program"));
    RzPageControl1->setCurrentIndex(0);
    // Set on this tab widget alone; kTabHeight fills the placeholder, giving a height of 19
    // pixels.
    RzPageControl1->setStyleSheet(
        QStringLiteral("QTabBar::tab { height: %1px; } QTabBar::tab:selected { font-weight: bold; }").arg(kTabHeight));

    // The menu button listing the tabs.
    auto* tabList = new QToolButton(RzPageControl1);
    tabList->setObjectName(QStringLiteral("TabListButton"));
    tabList->setArrowType(Qt::DownArrow);
    tabList->setPopupMode(QToolButton::InstantPopup);
    tabList->setAutoRaise(true);
    auto* tabs = new QMenu(tabList);
    // The tabs' captions with an Alt letter each, in the order of the tabs.
    const QStringList entries = {QStringLiteral("&qxendec"), QStringLiteral("qxasm-&disasm"), QStringLiteral("&Error"),
                                 QStringLiteral("&Program")};
    // Entry i opens tab i, so the captions must stay in the order of the tabs. A tab added without
    // a caption in the list falls back to its own tab text. The index is captured by value, since
    // the loop variable is gone when the entry is clicked.
    for (int i = 0; i < RzPageControl1->count(); ++i)
        tabs->addAction(entries.value(i, RzPageControl1->tabText(i)), RzPageControl1,
                        [this, i] { RzPageControl1->setCurrentIndex(i); });
    tabList->setMenu(tabs);
    RzPageControl1->setCornerWidget(tabList, Qt::TopRightCorner);

    auto* group = new QGroupBox(QStringLiteral("Log"));
    group->setObjectName(QStringLiteral("RzGroupBox1"));
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(RzPageControl1);
    return group;
}

// Runs after createTableEditor(), because the editor's menu is attached to the table view too.
void TForm1::createContextMenus()
{
    editorMenu_ = new QMenu(this);
    editorMenu_->setObjectName(QStringLiteral("EditorMenu"));
    addCommand(editorMenu_, "N121", QStringLiteral("&Undo"), ThemeIcon("edit-undo", QStyle::SP_ArrowBack),
               &TForm1::N121Click);
    addCommand(editorMenu_, "Redo2", QStringLiteral("&Redo"), ThemeIcon("edit-redo", QStyle::SP_ArrowForward),
               &TForm1::RedoClick);
    editorMenu_->addSeparator();
    addCommand(editorMenu_, "N1232", QStringLiteral("Cu&t"), ThemeIcon("edit-cut", QStyle::SP_DialogResetButton),
               &TForm1::N1232Click);
    addCommand(editorMenu_, "Past1", QStringLiteral("&Copy"), ThemeIcon("edit-copy", QStyle::SP_FileDialogContentsView),
               &TForm1::Past1Click);
    addCommand(editorMenu_, "Past2", QStringLiteral("&Past"), ThemeIcon("edit-paste", QStyle::SP_DialogApplyButton),
               &TForm1::Past2Click);
    addCommand(editorMenu_, "Delete1", QStringLiteral("&Delete"), ThemeIcon("edit-delete", QStyle::SP_TrashIcon),
               &TForm1::Delete1Click);
    editorMenu_->addSeparator();
    addCommand(editorMenu_, "SelectAll1", QStringLiteral("Select &All"),
               ThemeIcon("edit-select-all", QStyle::SP_FileDialogListView), &TForm1::SelectAll1Click);
    editorMenu_->addSeparator();
    addCommand(editorMenu_, "SaveTXTfile2", QStringLiteral("&Save TXT file"),
               ThemeIcon("document-save-as", QStyle::SP_FileIcon), &TForm1::SaveTXTfile2Click);
    // The text pane and the table share one menu. The casts give both pointers the one type that
    // the braced list needs.
    for (QAbstractScrollArea* view :
         {static_cast<QAbstractScrollArea*>(RzMemo1), static_cast<QAbstractScrollArea*>(editor_->tableView())}) {
        // With this policy the widget emits a signal instead of showing its built-in menu.
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        // Scroll areas report the position relative to their viewport, so the viewport maps it to
        // the screen; mapping through the view itself would be off by its frame and headers.
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& at) { editorMenu_->popup(view->viewport()->mapToGlobal(at)); });
    }

    createLogMenu(RzMemo2, {"EncDecLogMenu", "Copy1", &TForm1::Copy1Click, "SelectAll2", &TForm1::SelectAll2Click,
                            "Savelog1", &TForm1::Savelog1Click});
    createLogMenu(RzMemo3, {"ConverterLogMenu", "Copy2", &TForm1::Copy2Click, "SelectAll3", &TForm1::SelectAll3Click,
                            "Savelog2", &TForm1::Savelog2Click});
    // The save name and handler are left out here and below, and createLogMenu() takes the missing
    // handler to mean a log that cannot be saved.
    createLogMenu(RzMemo4, {"ErrorLogMenu", "Copy3", &TForm1::Copy3Click, "SelectAll4", &TForm1::SelectAll4Click});
    createLogMenu(RzMemo5, {"ProgramLogMenu", "Copy4", &TForm1::Copy4Click, "SelectAll5", &TForm1::SelectAll5Click});
}

// "Copy", "Select All", separator, "Save log" for the tool logs; the error and
// program logs cannot be saved: "Copy", separator, "Select All".
void TForm1::createLogMenu(LogPane* pane, const LogMenu& entries)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QString::fromLatin1(entries.menu));
    const QIcon copyIcon = ThemeIcon("edit-copy", QStyle::SP_FileDialogContentsView);
    const QIcon selectIcon = ThemeIcon("edit-select-all", QStyle::SP_FileDialogListView);
    addCommand(menu, entries.copyName, QStringLiteral("&Copy"), copyIcon, entries.copy);
    // The handler alone decides the layout; saveName is read only when there is one.
    if (entries.save) {
        addCommand(menu, entries.selectAllName, QStringLiteral("Select &All"), selectIcon, entries.selectAll);
        menu->addSeparator();
        addCommand(menu, entries.saveName, QStringLiteral("&Save log"),
                   ThemeIcon("document-save", QStyle::SP_DialogSaveButton), entries.save);
    } else {
        menu->addSeparator();
        addCommand(menu, entries.selectAllName, QStringLiteral("Select &All"), selectIcon, entries.selectAll);
    }
    pane->setContextMenuPolicy(Qt::CustomContextMenu);
    // Both pointers are captured by value because they are locals. The menu belongs to the window,
    // and the connection ends with the pane that sends the signal.
    connect(pane, &QWidget::customContextMenuRequested, this,
            [pane, menu](const QPoint& at) { menu->popup(pane->viewport()->mapToGlobal(at)); });
}

void TForm1::showEvent(QShowEvent* event)
{
    // Restored once, before the window first appears on the screen.
    if (!placementRestored_) {
        // Set before the restore, so a show event raised while the window is being placed does not
        // start a second one. Later show events, such as the one after minimizing, leave the
        // window where the user put it.
        placementRestored_ = true;
        placement::Restore(this, environment_.placementFile);
    }
    QMainWindow::showEvent(event);
}

// The window may refuse to close twice, first for a running workflow and then for unsaved edits.
// Settings are written and the journal is discarded only after both tests have passed.
void TForm1::closeEvent(QCloseEvent* event)
{
    // A running workflow is cancelled first; the window closes once it has
    // ended, asking about unsaved edits as it always does.
    if (workflowRunning()) {
        // Remembers the wish to close, because this event is refused and the workflow ends later.
        closeAfterWorkflow_ = true;
        progress_->cancel();
        event->ignore();
        return;
    }
    // Asked before anything is written, so a refusal leaves the settings files and the recovery
    // journal as they were.
    if (!maySaveChanges()) {
        event->ignore();
        return;
    }
    // A placement that cannot be written is reported and the program ends all the same.
    if (isFirstInstance()) {
        // Restricted to the first instance, so a second one does not overwrite settings that it
        // never loaded.
        saveZoom();
        saveViewSettings();
    }
    // Filled by a failed save, and shown to the user through prompts_.
    QString error;
    if (isFirstInstance() && !placement::Save(this, environment_.placementFile, &error))
        prompts_->errorBox(this, error);
    // Closed as the user chose: the edits were saved or given up.
    if (journal_)
        journal_->Discard();
    event->accept();
}
