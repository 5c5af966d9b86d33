// "Save && encrypt file" and "Save TXT file" with the fake window, the real
// converters and the qxencdec stand-in: an edited table comes back as the DAT
// file it describes, text files and plain loads take their own ways, and each
// path leaves exactly the work files it should.
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "file_size_limit.h"
#include "function_.h"
#include "workflow_fixture.h"

namespace quillory::testing_ui {
namespace {

// Drives both save commands through the fixture's fake window. target_ lies in the games folder,
// outside the work directory, and is not created here; a test that needs an old target writes one
// first.
class save_workflow : public WorkflowTest {
protected:
    // Opens the sample items file; the editor then holds items_table().
    void open_items()
    {
        open(encoded_game_file("items.dat", items_dat()));
        // A failing ASSERT in a helper leaves only the helper, and the calling test runs on with
        // whatever the editor holds.
        ASSERT_EQ(ui_.editor, items_table());
    }
    // A missing file reads as "<missing>", so a comparison fails with a readable text instead of
    // an empty optional being used.
    std::string file(const std::string& path) { return test_support::read_file(path).value_or("<missing>"); }

    void SetUp() override
    {
        WorkflowTest::SetUp();
        target_ = games_ + "saved.dat";
    }

    std::string target_;
};

TEST_F(save_workflow, EditedTableComesBackAsTheDatFileItDescribes)
{
    open_items();
    // The count cell says how many value cells belong to the record. Dagger has count 0 and two
    // empty cells, which becomes an empty list in the file, not two zeros.
    ui_.editor = {"id\tname\tcount\tvalues[0]\tvalues[1]\tweight\tnote",
                  "101\tShort Sword+1\t1\t6\t\t1.750000\tPlain steel.",  // one value fewer
                  "102\tLong Bow\t2\t3\t-4\t0.500000\tA gift.",          // two values more
                  "103\tDagger\t0\t\t\t0.250000\t"};                     // a new record
    save(target_, "211");

    // The table has no cell for the number of records; the leading 3 follows from its three rows.
    EXPECT_EQ(decoded(target_, "211"), DatBytes()
                                           .u32(3)
                                           .item(101, "Short Sword+1", {6}, 1.75f, "Plain steel.")
                                           .item(102, "Long Bow", {3, -4}, 0.5f, "A gift.")
                                           .item(103, "Dagger", {}, 0.25f, "")
                                           .trailer()
                                           .str());
    // The streamed text is evaluated only if the check fails, so the first element is read only
    // when there is one.
    EXPECT_TRUE(ui_.file_errors.empty()) << ui_.file_errors[0];
    // A completed save also removes the exported definition and empties the editor, which is why
    // another save needs a new open.
    EXPECT_TRUE(work_files().empty());
    EXPECT_TRUE(ui_.editor.empty());
}

// qxasm writes what it warns about and goes on; the warnings stay in the
// converter log and come with the status bar's line, saved or not.
TEST_F(save_workflow, ConverterWarningsReachTheStatusBar)
{
    for (bool header : {true, false}) {
        SCOPED_TRACE(header ? "saved" : "Header cancelled");
        // Each pass starts afresh, since the first one completes and uses up the export.
        Restart();
        open_items();
        // This row provokes both warnings: its name cell is quoted, with doubled quotes inside,
        // and the byte \x85 falls within 0x80 to 0x9F.
        ui_.editor[1] = "101\t\"The \"\"Sword\"\"\"\t2\t5\t-7\t1.250000\tPlain\x85steel.";
        ui_.status_lines.clear();
        // No header stands for a cancelled Header dialog. The converter has run by then, so its
        // warnings exist either way.
        save(target_, header ? std::optional<std::string>("414") : std::nullopt);

        ASSERT_EQ(ui_.status_lines.size(), 1u);
        const std::string& status = ui_.status_lines[0];
        // rfind with position 0 tests for a prefix. After a save the line starts with the saved
        // file, and after a cancel with the first warning.
        EXPECT_EQ(status.rfind(header ? "Saved saved.dat (" : "Warning: ", 0), 0u) << status;
        for (const char* warning :
             {"Warning: 1 byte 0x80 to 0x9F in UNICODE texts becomes", "Warning: 1 cell is quoted"}) {
            EXPECT_NE(status.find(warning), std::string::npos) << status;
            // Exactly one log line may start with each warning, so a warning logged twice fails as
            // well.
            EXPECT_EQ(std::count_if(ui_.converter_log.begin(), ui_.converter_log.end(),
                                    [&](const std::string& line) { return line.rfind(warning, 0) == 0; }),
                      1);
        }
    }
}

TEST_F(save_workflow, UneditedRoundTripIsByteForByte)
{
    open_items();
    // Nothing is edited between open and save, so the conversion to a table and back must lose
    // nothing, trailer included.
    save(target_, "414");
    EXPECT_EQ(decoded(target_, "414"), items_dat());
}

TEST_F(save_workflow, CompletedDatSaveLogsEveryStep)
{
    open_items();
    ui_.cleared.clear();
    save(target_, "412");
    // The order matters: the table is written as text, converted, encrypted and copied to the
    // target, and the work files go only after that copy. The first tools block belongs to the
    // encryption step and its clean-up.
    EXPECT_EQ(ui_.program_log, (LineList{
                                   kRule,
                                   "File " + shown("new-dec-items.txt") + " saved!",
                                   "File " + shown("new-dec-items.dat") + " created...",
                                   kTools,
                                   "File " + shown("new-items.dat") + " created...",
                                   "Save new-items.dat to " + target_ + "...",
                                   "File " + target_ + " saved!",
                                   "File " + shown("new-items.ddf") + " deleted.",
                                   "File " + shown("new-items.dat") + " deleted.",
                                   kTools,
                                   "File " + shown("new-dec-items.txt") + " deleted.",
                                   "File " + shown("new-dec-items.dat") + " deleted.",
                                   kRule,
                               }));
    // The four logs are cleared at the start and the editor last. Cleared any earlier, the editor
    // would lose the table when a later step fails or is cancelled.
    EXPECT_EQ(ui_.cleared,
              (std::vector<Pane>{Pane::EncDecLog, Pane::ConverterLog, Pane::ProgramLog, Pane::ErrorLog, Pane::Editor}));
    ASSERT_EQ(ui_.save_requests.size(), 1u);
    EXPECT_EQ(ui_.save_requests[0].proposed_name, "items.dat");
    EXPECT_EQ(ui_.save_requests[0].title, "Save items.dat as...");
    EXPECT_EQ(ui_.save_requests[0].filter,
              "All Formats|*.dat;*.ini;*.int|DAT Files|*.dat|INI Files|*.ini|INT Files|*.int|All Files|*.*");
    // The opened file's own folder and extension, whatever a dialog used last.
    EXPECT_EQ(ui_.save_requests[0].default_extension, "dat");
    EXPECT_EQ(ui_.save_requests[0].directory, games_);
    ASSERT_FALSE(ui_.converter_log.empty());
    EXPECT_EQ(ui_.converter_log.front(), "Qx asm 0.98 by Norvik.");
    ASSERT_FALSE(ui_.encdec_log.empty());
    // Only the start of the line is compared, so the rest of the encoder's message is left open.
    EXPECT_EQ(ui_.encdec_log.front().rfind("Encoded '" + native("../temp/new-dec-items.dat") + "'", 0), 0u)
        << ui_.encdec_log.front();
    EXPECT_TRUE(is_current(paths_.encdec));
}

TEST_F(save_workflow, HeaderDialogProposesTheDefaultHeader)
{
    open_items();
    session_.DefaultHeader = "111";
    save(target_, "111");
    // The session's default is what the dialog offers; the header used for encrypting is the
    // dialog's answer. Both are "111" here, so the check on the preselection is the one that tells
    // them apart.
    EXPECT_EQ(ui_.header_preselected, std::vector<std::string>{"111"});
    EXPECT_EQ(decoded(target_, "111"), items_dat());
}

TEST_F(save_workflow, HeaderCancelKeepsEditorAndExportForAnotherTry)
{
    open_items();
    save(target_, std::nullopt);
    EXPECT_EQ(ui_.editor, items_table());
    // The definition has to stay, because the next save needs it to convert the table again. The
    // two files made for this attempt are gone.
    EXPECT_EQ(work_files(), std::set<std::string>{"new-items.ddf"});
    EXPECT_FALSE(fs::exists(target_));
    ASSERT_GE(ui_.program_log.size(), 3u);
    // Only the last three lines are compared: the clean-up after the cancel and the closing rule.
    EXPECT_EQ(LineList(ui_.program_log.end() - 3, ui_.program_log.end()),
              (LineList{"File " + shown("new-dec-items.txt") + " deleted.",
                        "File " + shown("new-dec-items.dat") + " deleted.", kRule}));
    EXPECT_TRUE(is_current(paths_.converter));

    // The second try runs without a new open, which shows that the kept table and definition are
    // enough for a complete save.
    save(target_, "414");
    EXPECT_EQ(decoded(target_, "414"), items_dat());
}

TEST_F(save_workflow, CancelledSaveDialogChangesNothing)
{
    open_items();
    ui_.cleared.clear();
    LineList log = ui_.program_log;
    // Without an answer the save dialog counts as cancelled. The command is called directly
    // because save() takes a target.
    ui_.save_answer.reset();
    SaveFile1Click(ui_, paths_, session_);
    // The dialog comes before the logs are cleared, so a cancel leaves the messages of the last
    // open in view.
    EXPECT_TRUE(ui_.cleared.empty());
    EXPECT_EQ(ui_.program_log, log);
    EXPECT_EQ(ui_.header_preselected.size(), 0u);
    EXPECT_EQ(work_files(), std::set<std::string>{"new-items.ddf"});
}

TEST_F(save_workflow, EncryptedSaveIntoTheWorkDirectoryIsRefused)
{
    // A target in W may be one of the work files that the save deletes after
    // copying onto the target: the saved file would be gone.
    struct Case {
        const char* target;
        bool dat;  // opened items.dat, else system.ini
    };
    // Two names from each way of saving: the DAT way uses new-items.dat and new-dec-items.txt, the
    // text way new-enc-system.dat and new-system.txt.
    const Case cases[] = {
        {"new-items.dat", true},
        {"new-dec-items.txt", true},
        {"new-enc-system.dat", false},
        {"new-system.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // A new window drops the message box of the case before, as the check below expects
        // exactly one.
        ui_ = FakeUI();
        if (c.dat)
            open_items();
        else
            open(encoded_game_file("system.ini", "a=1\r\n"));
        // Taken after the open, so that the definition exported for items.dat counts as present
        // before the save.
        std::set<std::string> before = work_files();
        LineList editor = ui_.editor;
        ui_.cleared.clear();
        save(work(c.target), "414");
        EXPECT_EQ(ui_.message_boxes, std::vector<std::string>{"File " + work(c.target) +
                                                              " lies in the temp directory!\r"
                                                              "The temp directory is for work files only.\r\r"
                                                              "Please save to another directory."});
        // The refusal comes ahead of every effect: no pane is cleared, no log line is written, no
        // header is asked for.
        EXPECT_TRUE(ui_.cleared.empty());
        EXPECT_TRUE(ui_.program_log.empty());
        EXPECT_TRUE(ui_.header_preselected.empty());
        EXPECT_EQ(ui_.editor, editor);
        EXPECT_EQ(work_files(), before);
        // Empties the work directory by hand, since the cases share one fixture and a leftover
        // would be counted in the next one.
        for (const std::string& name : before)
            fs::remove(work(name));
    }
}

TEST_F(save_workflow, SavingOntoTheOpenedFileReplacesIt)
{
    // The same path is source and target here. The save replaces the content, and the file then
    // decodes with the newly chosen header "120".
    std::string opened = encoded_game_file("items.dat", items_dat());
    open(opened);
    ui_.editor[1] = "101\tKnife\t0\t\t\t1.250000\tPlain steel.";
    save(opened, "120");
    EXPECT_EQ(decoded(opened, "120"), DatBytes()
                                          .u32(2)
                                          .item(101, "Knife", {}, 1.25f, "Plain steel.")
                                          .item(102, "Long Bow", {}, 0.5f, "")
                                          .trailer()
                                          .str());
}

// Takes away the user's write permission (on Windows: sets the read-only
// attribute), or gives it back so that the scratch folder can go.
void set_writable(const std::string& path, bool writable)
{
    const fs::perms write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    // The add and remove options change only the bits given. The default, replace, would take away
    // read permission too. Giving back adds the owner's bit alone, which is enough to write and
    // delete.
    fs::permissions(path, writable ? fs::perms::owner_write : write,
                    writable ? fs::perm_options::add : fs::perm_options::remove);
}

TEST_F(save_workflow, ReadOnlyTargetIsReplacedOnlyOnYesAndStaysReadOnly)
{
    const std::string edited = DatBytes()
                                   .u32(2)
                                   .item(101, "Knife", {}, 1.25f, "Plain steel.")
                                   .item(102, "Long Bow", {}, 0.5f, "")
                                   .trailer()
                                   .str();
    // "No" and "Yes" each run from a fresh start, as a completed save would leave the second pass
    // without table or definition.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        Restart();
        open_items();
        ASSERT_TRUE(test_support::write_file(target_, "old target"));
        // The attribute is set after the old content is written, since a read-only file could not
        // be filled. The ASSERT below makes sure that it took effect before the save relies on it.
        set_writable(target_, false);
        ASSERT_TRUE(IsReadOnlyFile(target_));
        ui_.editor[1] = "101\tKnife\t0\t\t\t1.250000\tPlain steel.";
        const LineList editor = ui_.editor;
        ui_.replace_read_only_answer = yes;
        save(target_, "120");

        EXPECT_EQ(ui_.read_only_asked, std::vector<std::string>{"saved.dat"});
        EXPECT_TRUE(ui_.file_errors.empty()) << ui_.file_errors[0];
        // Checked for both answers: after "Yes" the content is new, yet the file must be as
        // read-only as before.
        EXPECT_TRUE(IsReadOnlyFile(target_));
        if (yes) {
            EXPECT_EQ(decoded(target_, "120"), edited);
            EXPECT_TRUE(ui_.editor.empty());
        } else {
            // Asked before anything ran: no Header dialog, no work file, no log.
            EXPECT_EQ(file(target_), "old target");
            EXPECT_TRUE(ui_.header_preselected.empty());
            EXPECT_EQ(work_files(), std::set<std::string>{"new-items.ddf"});
            EXPECT_TRUE(ui_.program_log.empty());
            EXPECT_EQ(ui_.editor, editor);
        }
        // Without this the next pass could not prepare its files, and the scratch folder might not
        // be removable.
        set_writable(target_, true);
    }
}

TEST_F(save_workflow, WritableTargetIsReplacedWithoutAsking)
{
    open_items();
    ASSERT_TRUE(test_support::write_file(target_, "old target"));
    // Confirms the starting point, so that the missing question below means something.
    ASSERT_FALSE(IsReadOnlyFile(target_));
    save(target_, "414");
    EXPECT_TRUE(ui_.read_only_asked.empty());
    EXPECT_EQ(decoded(target_, "414"), items_dat());
    EXPECT_FALSE(IsReadOnlyFile(target_));
}

TEST_F(save_workflow, SaveTxtOntoReadOnlyFileAsksFirst)
{
    const std::string target = game_file("table.txt", "old text");
    set_writable(target, false);
    // "No" comes first: the old text must still be there after it, and the second pass then
    // replaces that same file. The file stays read-only from one pass to the next.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        ui_.editor = {"new", "text"};
        ui_.save_answer = target;
        ui_.replace_read_only_answer = yes;
        // The window is shared by both passes, so the names asked about are reset to count only
        // this pass.
        ui_.read_only_asked.clear();
        SaveTXTfile1Click(ui_, session_);
        EXPECT_EQ(ui_.read_only_asked, std::vector<std::string>{"table.txt"});
        EXPECT_EQ(file(target), yes ? "new\r\ntext\r\n" : "old text");
        EXPECT_TRUE(IsReadOnlyFile(target));
        EXPECT_TRUE(ui_.file_errors.empty()) << ui_.file_errors[0];
    }
    set_writable(target, true);
}

TEST_F(save_workflow, SecondSaveWithoutNewOpenFailsBeforeTouchingTarget)
{
    open_items();
    // Kept aside because the completed save empties the editor.
    LineList table = ui_.editor;
    save(target_, "414");
    ASSERT_TRUE(ui_.file_errors.empty());
    std::string first = file(target_);

    // The export went with the completed save, and the editor is empty: the
    // save says to open the file again, before any dialog.
    ui_.editor = table;
    ui_.header_preselected.clear();
    ui_.save_requests.clear();
    save(target_, "414");
    EXPECT_EQ(ui_.message_boxes, std::vector<std::string>{"Open the file again to edit and save it"});
    EXPECT_TRUE(ui_.save_requests.empty());
    EXPECT_TRUE(ui_.program_log.empty());
    EXPECT_EQ(file(target_), first);

    // An export gone some other way (the temp folder emptied by hand): qxasm
    // has no definition and fails, and the save stops there, before the
    // Header dialog and the target.
    open_items();
    fs::remove(work("new-items.ddf"));
    ui_.editor = table;
    ui_.header_preselected.clear();
    ui_.message_boxes.clear();
    save(target_, "414");
    EXPECT_TRUE(ui_.file_errors.empty());
    ASSERT_EQ(ui_.message_boxes.size(), 1u);
    // The box quotes qxasm's own complaint on a line of its own, with the path in the platform's
    // notation.
    EXPECT_NE(ui_.message_boxes[0].find("\rCannot open definition file '" + native("../temp/new-items.ddf") + "'."),
              std::string::npos)
        << ui_.message_boxes[0];
    EXPECT_TRUE(ui_.header_preselected.empty());
    EXPECT_EQ(file(target_), first);
    // The log has no "created" line: the failed conversion ends the save, and the text file
    // written for it is still cleaned up.
    EXPECT_EQ(ui_.program_log,
              (LineList{
                  kRule,
                  "File " + shown("new-dec-items.txt") + " saved!",
                  "Error: qxasm: converting the table into items.dat failed (" + kConverterFailed + ").",
                  "File " + shown("new-dec-items.txt") + " deleted.",
                  kRule,
              }));
    EXPECT_TRUE(work_files().empty());
    // Unlike a completed save, the failed one leaves the table in the editor.
    EXPECT_EQ(ui_.editor, table);
    EXPECT_FALSE(ui_.converter_log.empty()) << "qxasm's complaint should be shown";
}

TEST_F(save_workflow, SaveBeforeAnyOpenTakesTheDatPathAndFails)
{
    ASSERT_TRUE(test_support::write_file(target_, "old target"));
    ui_.editor = {"1"};
    save(target_, "414");
    ASSERT_EQ(ui_.save_requests.size(), 1u);
    // No file has been opened, so there is no name to build on: the title has a gap between two
    // spaces, the work file is called "new-dec-txt", and the error names no target for the
    // conversion.
    EXPECT_EQ(ui_.save_requests[0].title, "Save  as...");
    EXPECT_TRUE(ui_.file_errors.empty());
    EXPECT_EQ(ui_.message_boxes.size(), 1u) << testing::PrintToString(ui_.program_log);
    // The old content shows that the failure came before the target was touched.
    EXPECT_EQ(file(target_), "old target");
    EXPECT_EQ(ui_.program_log[1], "File " + shown("new-dec-txt") + " saved!");
    EXPECT_EQ(ui_.program_log[2], "Error: qxasm: converting the table failed (" + kConverterFailed + ").");
}

TEST_F(save_workflow, TextFileSaveEncryptsTheEditorText)
{
    open(encoded_game_file("system.ini", "[General]\r\nLanguage=en\r\n"));
    ui_.editor = {"[General]", "Language=de", "Windowed=1"};
    ui_.cleared.clear();
    std::string target = games_ + "system.ini";
    save(target, "121");

    EXPECT_EQ(decoded(target, "121"), "[General]\r\nLanguage=de\r\nWindowed=1\r\n");
    // There is no converter step here: the editor's text goes to new-system.txt, is encrypted into
    // new-enc-system.dat and is copied from there to the target.
    EXPECT_EQ(ui_.program_log, (LineList{
                                   kRule,
                                   "File " + shown("new-system.txt") + " saved!",
                                   "File " + shown("new-enc-system.dat") + " created...",
                                   kTools,
                                   "Save new-enc-system.dat to " + target + "...",
                                   "File " + target + " saved!",
                                   "File " + shown("new-enc-system.dat") + " deleted.",
                                   "File " + shown("new-system.txt") + " deleted.",
                                   kTools,
                                   "File " + shown("new-system.txt") + " deleted.",
                                   kRule,
                               }));
    EXPECT_EQ(ui_.cleared, (std::vector<Pane>{Pane::EncDecLog, Pane::ConverterLog, Pane::ProgramLog, Pane::ErrorLog,
                                              Pane::Editor, Pane::ConverterLog}));
    // The text way leaves the work directory empty, as it has no definition to keep.
    EXPECT_TRUE(work_files().empty());
    EXPECT_TRUE(is_current(paths_.encdec));
}

TEST_F(save_workflow, TextFileHeaderCancelRemovesItsWorkFile)
{
    open(encoded_game_file("system.ini", "a\r\n"));
    save(games_ + "out.ini", std::nullopt);
    // The text file is written before the header is asked for, so a cancel has to remove it. The
    // editor keeps its text.
    EXPECT_EQ(ui_.program_log, (LineList{kRule, "File " + shown("new-system.txt") + " saved!",
                                         "File " + shown("new-system.txt") + " deleted.", kRule}));
    EXPECT_TRUE(work_files().empty());
    EXPECT_FALSE(fs::exists(games_ + "out.ini"));
    EXPECT_EQ(ui_.editor, LineList{"a"});
}

TEST_F(save_workflow, KindFollowsTheOpenedNameNotTheTarget)
{
    open(encoded_game_file("system.ini", "a=1\r\n"));
    // The opened system.ini makes this a text save in spite of the ".dat" target. If the target
    // decided, "a=1" would go to qxasm as a table.
    save(games_ + "out.dat", "414");
    EXPECT_EQ(decoded(games_ + "out.dat", "414"), "a=1\r\n");

    open_items();
    // The reverse: the opened items.dat makes it a table save, so the ".ini" target receives DAT
    // content.
    save(games_ + "out.ini", "414");
    EXPECT_EQ(decoded(games_ + "out.ini", "414"), items_dat());
}

TEST_F(save_workflow, PlainLoadIsWrittenBackUnencrypted)
{
    open(game_file("plain.ini", "[General]\nLanguage=en\n"));
    ui_.warning_answer = true;
    // Only this second open has the warning answered with yes, and the ASSERT below checks the
    // state that it leaves.
    open(game_file("plain.ini", "[General]\nLanguage=en\n"));
    ASSERT_TRUE(session_.PlainLoaded);
    ui_.editor.push_back("Windowed=0");
    ui_.cleared.clear();
    std::string target = games_ + "plain-out.ini";
    save(target, "414");

    // The file was read with bare line feeds and is written with CR LF after each line, the last
    // one included.
    EXPECT_EQ(file(target), "[General]\r\nLanguage=en\r\nWindowed=0\r\n");
    // One write straight to the target: no work file, no tools block.
    EXPECT_EQ(ui_.program_log, (LineList{kRule, "File " + target + " saved!", kRule}));
    EXPECT_EQ(ui_.cleared, (std::vector<Pane>{Pane::EncDecLog, Pane::ConverterLog, Pane::ProgramLog, Pane::ErrorLog,
                                              Pane::Editor, Pane::EncDecLog, Pane::ConverterLog, Pane::ErrorLog}));
    // The header passed to save() goes unused, because nothing is encrypted and the dialog does
    // not open.
    EXPECT_TRUE(ui_.header_preselected.empty());
    // The mark survives the save, so the refusals below are met with it still set.
    EXPECT_TRUE(session_.PlainLoaded);
    EXPECT_TRUE(work_files().empty());

    // The editor is empty now: a further save would write an empty file
    // over the target. Both save commands say so instead of asking.
    ui_.save_requests.clear();
    save(target, "414");
    SaveTXTfile1Click(ui_, session_);
    EXPECT_EQ(file(target), "[General]\r\nLanguage=en\r\nWindowed=0\r\n");
    EXPECT_TRUE(ui_.save_requests.empty());
    // Two identical messages, one from each command.
    EXPECT_EQ(ui_.message_boxes, std::vector<std::string>(2, "Open the file again to edit and save it"));

    // Opened again, the text can be saved again.
    open(game_file("plain.ini", "[General]\nLanguage=en\n"));
    save(target, "414");
    EXPECT_EQ(file(target), "[General]\r\nLanguage=en\r\n");
}

#ifndef _WIN32
TEST_F(save_workflow, FailedWriteOfTheEditorTextLeavesTheTargetAsItWas)
{
    // Both commands write the editor's text straight to a file the user chose,
    // often the very file that was opened: a write that fails part-way must
    // not leave it truncated.
    struct Case {
        const char* name;
        bool plain_loaded;
        // The commands take different parameters. Lambdas without captures convert to this plain
        // function pointer and give both the same shape.
        void (*run)(FakeUI&, const Paths&, Session&);
    };
    const Case cases[] = {
        {"Save && encrypt file after a plain load", true,
         [](FakeUI& ui, const Paths& paths, Session& session) { SaveFile1Click(ui, paths, session); }},
        {"Save TXT file", false, [](FakeUI& ui, const Paths&, Session& session) { SaveTXTfile1Click(ui, session); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_ = FakeUI();
        // Set directly instead of through an open, so that each case differs only in the way the
        // text is written.
        session_.PlainLoaded = c.plain_loaded;
        const std::string original = "[General]\r\nLanguage=en\r\n";
        std::string target = game_file("plain.ini", original);
        // The second line alone has 10,000 characters, well beyond the limit of 4096 bytes set
        // below, so the write starts and then fails.
        ui_.editor = {"[General]", std::string(10000, 'x')};
        ui_.save_answer = target;
        {
            test_support::file_size_limit limit(4096);
            c.run(ui_, paths_, session_);
        }
        EXPECT_EQ(ui_.file_errors.size(), 1u);
        // The old text must be there whole, neither cut short nor mixed with the new.
        EXPECT_EQ(file(target), original);
        EXPECT_EQ(ui_.editor.size(), 2u) << "the editor keeps the text for another try";
        std::set<std::string> games;
        for (const fs::directory_entry& entry : fs::directory_iterator(games_))
            games.insert(entry.path().filename().string());
        EXPECT_EQ(games, std::set<std::string>{"plain.ini"}) << "a temporary file was left beside the target";
    }
}
#endif

TEST_F(save_workflow, CancelledOpenAfterPlainLoadStillSavesThePlainText)
{
    ui_.warning_answer = true;
    open(game_file("plain.ini", "x=1\n"));
    // The next open is cancelled: it ends the plain state but leaves the loaded text in the
    // editor.
    ui_.open_answer.reset();
    OpenFile1Click(ui_, paths_, session_);
    EXPECT_FALSE(session_.PlainLoaded);
    save(games_ + "enc.ini", "414");
    // With the plain mark gone, the same text now takes the encrypting way, so it can be decoded
    // with the header given.
    EXPECT_EQ(decoded(games_ + "enc.ini", "414"), "x=1\r\n");
}

TEST_F(save_workflow, StagedSamplesRoundTrip)
{
    // The staged tree as a user gets it: the sample definitions in C6 and the
    // encoded sample files.
    for (const std::string name : {"skills.dat", "weapons.dat"}) {
        SCOPED_TRACE(name);
        std::string sample = std::string(QUILLORY_STAGING_DIR) + "/samples/" + name;
        std::string plain = decoded(sample, "414");
        // A fresh window for each sample keeps the errors of one from showing up under the other.
        ui_ = FakeUI();
        open(sample);
        ASSERT_TRUE(ui_.file_errors.empty()) << ui_.file_errors[0];
        ASSERT_GT(ui_.editor.size(), 1u);
        save(target_, "414");
        ASSERT_TRUE(ui_.file_errors.empty()) << ui_.file_errors[0];
        // The records come back exactly; the trailer is the one qxasm writes
        // (a generator may have written another, which no reader looks at).
        const std::string trailer = DatBytes().trailer().str();
        std::string saved = decoded(target_, "414");
        // Guards the subtraction below: the sizes are unsigned, so a file shorter than the trailer
        // would give a huge length. The equal sizes asserted next cover the saved file as well.
        ASSERT_GT(plain.size(), trailer.size());
        ASSERT_EQ(saved.size(), plain.size());
        EXPECT_EQ(saved.substr(0, saved.size() - trailer.size()), plain.substr(0, plain.size() - trailer.size()));
        EXPECT_EQ(saved.substr(saved.size() - trailer.size()), trailer);
    }
}

TEST_F(save_workflow, SaveTxtWritesEditorTextOnly)
{
    // An opened DAT file is the case that matters: its definition must outlive this command,
    // because the table can still be saved and encrypted afterwards.
    open_items();
    ui_.cleared.clear();
    LineList log = ui_.program_log;
    ui_.save_answer = games_ + "table.txt";
    SaveTXTfile1Click(ui_, session_);

    ASSERT_EQ(ui_.save_requests.size(), 1u);
    // The table is text: the proposed name says so, and Enter cannot put it
    // over the game file.
    EXPECT_EQ(ui_.save_requests[0].proposed_name, "items.txt");
    EXPECT_EQ(ui_.save_requests[0].title, "Save TXT File");
    EXPECT_EQ(ui_.save_requests[0].filter, "TXT File|*.txt");
    EXPECT_EQ(ui_.save_requests[0].default_extension, "txt");
    EXPECT_EQ(ui_.save_requests[0].directory, games_);
    std::string expected;
    for (const std::string& line : items_table())
        expected += line + "\r\n";
    EXPECT_EQ(file(games_ + "table.txt"), expected);
    // The command only writes the file: no log line, no pane cleared and, below, the definition
    // still in place.
    EXPECT_EQ(ui_.program_log, log);
    EXPECT_TRUE(ui_.cleared.empty());
    EXPECT_EQ(work_files(), std::set<std::string>{"new-items.ddf"});

    // A cancelled dialog is no error, so nothing is reported.
    ui_.save_answer.reset();
    SaveTXTfile1Click(ui_, session_);
    EXPECT_TRUE(ui_.file_errors.empty());
}

TEST_F(save_workflow, SaveTxtIntoMissingDirectoryShowsTheError)
{
    ui_.editor = {"a"};
    // The folders in this path do not exist, so the write cannot even begin. The message has to
    // name the full path the user chose.
    ui_.save_answer = games_ + native("no/such/dir/x.txt");
    SaveTXTfile1Click(ui_, session_);
    ASSERT_EQ(ui_.file_errors.size(), 1u);
    EXPECT_NE(ui_.file_errors[0].find(games_ + native("no/such/dir/x.txt")), std::string::npos);
}

}  // namespace
}  // namespace quillory::testing_ui
