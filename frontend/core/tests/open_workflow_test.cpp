// "Open && decrypt file" with the fake window, the qxencdec stand-in and the
// real qxdisasm: the program log line by line, the editor and log panes, the
// work files left after each path, and the edge cases of names and kinds.
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "workflow_fixture.h"

namespace quillory::testing_ui {
namespace {

// Each test puts a file in place, runs the open command on it and then reads what the fake window,
// the session and the work directory W hold. The command copies the chosen file into W and has
// qxencdec write dec-NAME from it. A text file is loaded from there, while a .dat file goes on
// through qxdisasm, which needs a definition named after the stem. At the end the work files are
// deleted, except the export new-STEMddf. The tests stop this path at one step after another and
// check what has been logged, shown and left behind by then.
class open_workflow : public WorkflowTest {};

TEST_F(open_workflow, DatFileLogMatchesTheNarrationLineForLine)
{
    std::string chosen = encoded_game_file("items.dat", items_dat());
    open(chosen);

    // The whole list is compared, so a line too many or in another place fails as well. The order
    // matters: the table is loaded before its file is deleted, and the three work files go in the
    // order in which they came into being.
    EXPECT_EQ(ui_.program_log, (LineList{
                                   kRule,
                                   "Save " + chosen + " to temp directory...",
                                   "File items.dat saved!",
                                   kTools,
                                   "File " + shown("dec-items.dat") + " created...",
                                   "Selected Chronicle: Duskmere",
                                   "File " + shown("items.txt") + " created...",
                                   "File " + shown("items.txt") + " loaded...",
                                   kTools,
                                   "File " + shown("items.dat") + " deleted.",
                                   "File " + shown("dec-items.dat") + " deleted.",
                                   "File " + shown("items.txt") + " deleted.",
                                   kRule,
                               }));
    EXPECT_TRUE(ui_.file_errors.empty());
    EXPECT_TRUE(ui_.message_boxes.empty());
}

TEST_F(open_workflow, DatFileFillsEditorAndPanesAndKeepsOnlyTheExport)
{
    std::string chosen = encoded_game_file("items.dat", items_dat());
    open(chosen);

    EXPECT_EQ(ui_.editor, items_table());
    // The copy, the decrypted file and the table text are gone; only the exported definition stays
    // in W.
    EXPECT_EQ(work_files(), std::set<std::string>{"new-items.ddf"});
    // The editor is not cleared: the new text replaces the old one once it is there.
    EXPECT_EQ(ui_.cleared, (std::vector<Pane>{Pane::EncDecLog, Pane::ConverterLog, Pane::ErrorLog, Pane::ProgramLog}));
    EXPECT_EQ(ui_.open_filters,
              std::vector<std::string>{
                  "All Formats|*.dat;*.ini;*.int|DAT Files|*.dat|INI Files|*.ini|INT Files|*.int|All Files|*.*"});
    // The stand-in's banner (two lines) and qxdisasm's leading empty line are hidden.
    EXPECT_EQ(ui_.encdec_log,
              LineList{"Decoded '" + native("../temp/items.dat") + "' (header 414, " +
                       std::to_string(items_dat().size()) + " bytes) to '" + native("../temp/dec-items.dat") + "'."});
    // An assertion, as front() on an empty log would be undefined.
    ASSERT_FALSE(ui_.converter_log.empty());
    EXPECT_EQ(ui_.converter_log.front(), "Qx disasm 0.98 by Norvik.");
    EXPECT_TRUE(ui_.error_log.empty());
    EXPECT_EQ(session_.CurrentFileName, "items.dat");
    EXPECT_EQ(session_.ChronicleDir, native("C6/"));
    EXPECT_FALSE(session_.PlainLoaded);
    // The command leaves the current directory at that of the last tool it used, here the
    // converter; after a text file it is that of qxencdec. The tools work from their own
    // directories, which is why their messages name files as "../temp/...".
    EXPECT_TRUE(is_current(paths_.converter));
    // The export carries the column count that the data needed.
    std::optional<std::string> exported = test_support::read_file(work("new-items.ddf"));
    ASSERT_TRUE(exported);
    EXPECT_NE(exported->find("SOFT = 2;"), std::string::npos) << *exported;
}

TEST_F(open_workflow, MissingWorkDirectoryIsCreatedAndLoggedFirst)
{
    fs::remove_all(paths_.work);
    open(encoded_game_file("items.dat", items_dat()));
    // An assertion, so that the three lines read below exist.
    ASSERT_GE(ui_.program_log.size(), 3u);
    EXPECT_EQ(ui_.program_log[0], "Temp directory not fount! Create temp directory...");
    EXPECT_EQ(ui_.program_log[1], "Temp directory created!");
    // The two lines about the directory come before the usual log, which begins here with its
    // rule.
    EXPECT_EQ(ui_.program_log[2], kRule);
    EXPECT_EQ(ui_.editor, items_table());
}

TEST_F(open_workflow, CancelledDialogOnlyClearsPlainLoaded)
{
    // Set beforehand, so that the check below can tell a cleared flag from one that was never set.
    session_.PlainLoaded = true;
    session_.CurrentFileName = "before.ini";
    ui_.editor = {"kept"};
    ui_.program_log = {"kept"};
    // An empty answer stands for a cancelled dialog. The command is called directly here, as
    // open() takes a chosen path.
    ui_.open_answer.reset();
    OpenFile1Click(ui_, paths_, session_);
    EXPECT_FALSE(session_.PlainLoaded);
    EXPECT_EQ(session_.CurrentFileName, "before.ini");
    EXPECT_TRUE(ui_.cleared.empty());
    EXPECT_EQ(ui_.editor, LineList{"kept"});
    EXPECT_EQ(ui_.program_log, LineList{"kept"});
    EXPECT_TRUE(work_files().empty());
}

TEST_F(open_workflow, FileInTheWorkDirectoryIsRefusedUntouched)
{
    // Its copy into W would be the file itself, which the command deletes at
    // the end; it is refused before anything changes, however W is spelled.
    struct Case {
        const char* name;
        std::string file_name;
        std::string chosen;
    };
    // The four spellings lead to W in different ways: directly, by ".." from the directory of
    // qxencdec and, except on Windows, through a link. A comparison of the plain path texts would
    // miss the last two.
    std::vector<Case> cases = {
        {"DAT file", "items.dat", work("items.dat")},
        {"text file", "system.ini", work("system.ini")},
        {"through a tool directory", "items.dat", paths_.encdec + native("../temp/items.dat")},
    };
#ifndef _WIN32
    fs::create_directory_symlink(paths_.work, games_ + "work link");
    cases.push_back({"through a link", "items.dat", games_ + native("work link/items.dat")});
#endif
    // Properly encoded, so that the refusal cannot come from a failed decryption.
    const std::string bytes = qxencdec::encode("414", items_dat());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window and the session gather state, so each case begins with new ones. The "kept"
        // line then shows that the log is neither cleared nor added to.
        ui_ = FakeUI();
        session_ = Session();
        ui_.program_log = {"kept"};
        ASSERT_TRUE(test_support::write_file(work(c.file_name), bytes));
        open(c.chosen);
        // The box names the file as it was chosen, not as W resolves it.
        EXPECT_EQ(ui_.message_boxes,
                  std::vector<std::string>{"File " + c.chosen +
                                           " lies in the temp directory!\r"
                                           "The temp directory is for work files only.\r\r"
                                           "Please move this file to another directory and try again."});
        EXPECT_EQ(test_support::read_file(work(c.file_name)), bytes);
        // Nothing but the file itself may lie in W, neither a dec- file nor an export.
        EXPECT_EQ(work_files(), std::set<std::string>{c.file_name});
        EXPECT_TRUE(ui_.cleared.empty());
        EXPECT_EQ(ui_.program_log, LineList{"kept"});
        EXPECT_EQ(session_.CurrentFileName, "");
        EXPECT_TRUE(ui_.file_errors.empty());
        // The next case expects W to hold its own file alone, so this one has to go.
        fs::remove(work(c.file_name));
    }
}

TEST_F(open_workflow, FileBelowTheWorkDirectoryOpensAsAnyOther)
{
    // Only files directly in W are refused. The copy goes to W/items.dat, another file than
    // W/kept/items.dat, so deleting the copy at the end leaves the chosen file alone.
    ASSERT_TRUE(fs::create_directory(work("kept")));
    std::string chosen = work(native("kept/items.dat"));
    ASSERT_TRUE(test_support::write_file(chosen, qxencdec::encode("414", items_dat())));
    open(chosen);
    EXPECT_TRUE(ui_.message_boxes.empty());
    EXPECT_EQ(ui_.editor, items_table());
    EXPECT_TRUE(fs::exists(chosen));
}

TEST_F(open_workflow, ChronicleC5LooksInItsOwnDirectory)
{
    definition(Chronicle::C5, "items.ddf", kItemsDefinition);
    // With the C6 definition gone, the table can only be loaded through the one in C5.
    fs::remove(paths_.converter + native("C6/items.ddf"));
    ui_.chronicle = Chronicle::C5;
    open(encoded_game_file("items.dat", items_dat()));
    EXPECT_EQ(session_.ChronicleDir, native("C5/"));
    // Place 5 follows the rule, the two copy lines, the tools line and the line on the decrypted
    // file.
    EXPECT_EQ(ui_.program_log[5], "Selected Chronicle: Cinderveil");
    EXPECT_EQ(ui_.editor, items_table());
}

TEST_F(open_workflow, EncodedTextFileIsLoadedDecoded)
{
    // The kind goes by the extension in any case of letters, while the log and the work files keep
    // the name as it was written.
    for (const std::string name : {"system.ini", "SYSTEM.INI", "strings.Int"}) {
        SCOPED_TRACE(name);
        ui_ = FakeUI();
        open(encoded_game_file(name, "[General]\r\nLanguage=en\r\n\r\nName=\xe9t\xe9\r\n"));
        // The line ends are taken off, the blank line in the middle stays, and the last line end
        // adds no empty line. The byte \xe9 arrives unchanged.
        EXPECT_EQ(ui_.editor, (LineList{"[General]", "Language=en", "", "Name=\xe9t\xe9"}));
        // No chronicle and no .txt file appear here: a text file does not go through qxdisasm.
        EXPECT_EQ(ui_.program_log, (LineList{
                                       kRule,
                                       "Save " + games_ + name + " to temp directory...",
                                       "File " + name + " saved!",
                                       kTools,
                                       "File " + shown("dec-" + name) + " created...",
                                       "File " + shown("dec-" + name) + " loaded...",
                                       kTools,
                                       "File " + shown(name) + " deleted.",
                                       "File " + shown("dec-" + name) + " deleted.",
                                       kRule,
                                   }));
        EXPECT_EQ(ui_.warnings_shown, 0);
        EXPECT_TRUE(work_files().empty());
        EXPECT_TRUE(is_current(paths_.encdec));
    }
}

TEST_F(open_workflow, UndecryptableTextFileAnsweredOkIsLoadedPlain)
{
    // Written without encoding, so qxencdec refuses it and writes no dec- file. For a text file
    // the command then asks whether to load it as it is.
    std::string chosen = game_file("plain.ini", "[General]\nLanguage=en\n");
    ui_.warning_answer = true;
    open(chosen);
    EXPECT_EQ(ui_.warnings_shown, 1);
    EXPECT_TRUE(session_.PlainLoaded);
    EXPECT_EQ(ui_.editor, (LineList{"[General]", "Language=en"}));
    // The copy itself is loaded, so no line tells of a created file and only one file is deleted.
    EXPECT_EQ(ui_.program_log, (LineList{
                                   kRule,
                                   "Save " + chosen + " to temp directory...",
                                   "File plain.ini saved!",
                                   kTools,
                                   "File " + shown("plain.ini") + " loaded...",
                                   kTools,
                                   "File " + shown("plain.ini") + " deleted.",
                                   kRule,
                               }));
    EXPECT_TRUE(work_files().empty());
    // The stand-in's complaint is shown as it came.
    EXPECT_EQ(ui_.error_log, LineList{"Not decoded '" + native("../temp/plain.ini") +
                                      "': it carries no qxencdec stand-in header. Nothing written."});
}

TEST_F(open_workflow, UndecryptableTextFileAnsweredNoLeavesEditorEmpty)
{
    std::string chosen = game_file("plain.ini", "[General]\n");
    ui_.warning_answer = false;
    open(chosen);
    EXPECT_EQ(ui_.warnings_shown, 1);
    EXPECT_FALSE(session_.PlainLoaded);
    EXPECT_TRUE(ui_.editor.empty());
    // Without a load the two tools lines are missing as well: the log goes from the copy straight
    // to its deletion.
    EXPECT_EQ(ui_.program_log, (LineList{
                                   kRule,
                                   "Save " + chosen + " to temp directory...",
                                   "File plain.ini saved!",
                                   "File " + shown("plain.ini") + " deleted.",
                                   kRule,
                               }));
    EXPECT_TRUE(work_files().empty());
}

TEST_F(open_workflow, MissingDefinitionShowsBoxAndRemovesWorkFiles)
{
    // The file decrypts well, so the missing armour.ddf is the one thing that stops the command.
    open(encoded_game_file("armour.dat", items_dat()));
    EXPECT_EQ(ui_.message_boxes,
              std::vector<std::string>{"armour.ddf not found!\rPlease check File.\r\r"
                                       "Maybe this file not decrypt with this version qxasm-disasm.\r"
                                       "Download latest version qxasm-disasm from https://quillory.example/\r"
                                       "and try again."});
    // The log has no line on a created .txt file, as the command stops before the disassembly. The
    // decrypted file is deleted before the copy here, the other way round than after a successful
    // open.
    EXPECT_EQ(ui_.program_log,
              (LineList{
                  kRule,
                  "Save " + games_ + "armour.dat to temp directory...",
                  "File armour.dat saved!",
                  kTools,
                  "File " + shown("dec-armour.dat") + " created...",
                  "Selected Chronicle: Duskmere",
                  "Error: File " + home_ + native("Qx Asm & Dis-Asm 0981/C6/armour.ddf") + " not present!",
                  kTools,
                  "File " + shown("dec-armour.dat") + " deleted.",
                  "File " + shown("armour.dat") + " deleted.",
                  kRule,
              }));
    EXPECT_TRUE(ui_.editor.empty());
    EXPECT_TRUE(work_files().empty());
    EXPECT_TRUE(ui_.file_errors.empty());
}

TEST_F(open_workflow, NameWithoutDotLooksForBareDdf)
{
    // A name without a dot has an empty stem, and an empty stem with "ddf" after it gives "ddf".
    // As the name is not that of a text file, it takes the path of a .dat file.
    open(encoded_game_file("readme", items_dat()));
    ASSERT_EQ(ui_.message_boxes.size(), 1u);
    // Only the part up to the first '\r' is compared, the line that names the definition.
    EXPECT_EQ(ui_.message_boxes[0].substr(0, ui_.message_boxes[0].find('\r')), "ddf not found!");
    EXPECT_EQ(ui_.program_log[6], "Error: File " + home_ + native("Qx Asm & Dis-Asm 0981/C6/ddf") + " not present!");
    // Nothing was loaded: the name stays that of the text the editor holds.
    EXPECT_EQ(session_.CurrentFileName, "");
    EXPECT_TRUE(work_files().empty());
}

TEST_F(open_workflow, TwoDotsNameTheDisassemblerInputFromTheStem)
{
    // S is "a.", so qxdisasm reads dec-a.dat, which the decryption did not
    // write: qxdisasm fails, and the command stops there and says why.
    definition(Chronicle::C6, "a.ddf", kItemsDefinition);
    // The decryption writes dec-a.b.dat, from the full name, while the input of qxdisasm is put
    // together from the stem.
    open(encoded_game_file("a.b.dat", items_dat()));
    EXPECT_TRUE(ui_.file_errors.empty());
    ASSERT_EQ(ui_.message_boxes.size(), 1u);
    EXPECT_NE(ui_.message_boxes[0].find("\rCannot open DAT file '" + native("../temp/dec-a.dat") + "'."),
              std::string::npos)
        << ui_.message_boxes[0];
    // The log must not claim a table that was never written, hence a count of 0 and not a
    // comparison of the whole log.
    EXPECT_EQ(std::count(ui_.program_log.begin(), ui_.program_log.end(), "File " + shown("a.txt") + " created..."), 0);
    EXPECT_TRUE(work_files().empty());
    // Output in this pane shows that qxdisasm did run, so the failure is its own and not that of
    // an earlier step.
    EXPECT_FALSE(ui_.converter_log.empty());
    EXPECT_TRUE(ui_.editor.empty());
}

TEST_F(open_workflow, NameWithSpacesReachesEachToolWhole)
{
    definition(Chronicle::C6, "my items.ddf", kItemsDefinition);
    open(encoded_game_file("my items.dat", items_dat()));
    // The message after << is evaluated only when the check fails, and then there is a first error
    // to read.
    EXPECT_TRUE(ui_.file_errors.empty()) << ui_.file_errors[0];
    EXPECT_EQ(ui_.editor, items_table());
    EXPECT_EQ(work_files(), std::set<std::string>{"new-my items.ddf"});
}

TEST_F(open_workflow, UndecryptableDatFileStopsAtTheDecryption)
{
    std::string chosen = game_file("items.dat", items_dat());  // not encoded
    open(chosen);
    EXPECT_TRUE(ui_.file_errors.empty());
    // The command ends right after the failed decryption: no chronicle is chosen, and only the
    // copy is there to delete.
    EXPECT_EQ(ui_.program_log, (LineList{
                                   kRule,
                                   "Save " + chosen + " to temp directory...",
                                   "File items.dat saved!",
                                   "Error: qxencdec: decrypting items.dat failed (exit status 1).",
                                   "File " + shown("items.dat") + " deleted.",
                                   kRule,
                               }));
    // The stand-in says why on its standard error: that pane comes forward.
    EXPECT_EQ(ui_.shown_panes, std::vector<Pane>{Pane::ErrorLog});
    // The box gives the failed step first and then, after an empty line, what the tool wrote on
    // its standard error.
    EXPECT_EQ(ui_.message_boxes,
              std::vector<std::string>{"qxencdec: decrypting items.dat failed (exit status 1).\r\r"
                                       "Not decoded '" +
                                       native("../temp/items.dat") +
                                       "': it carries no qxencdec stand-in header. Nothing written."});
    EXPECT_TRUE(work_files().empty());
    // The question whether to load a file undecrypted is for text files; a .dat file stops without
    // it.
    EXPECT_EQ(ui_.warnings_shown, 0);
}

TEST_F(open_workflow, ChosenFileThatDoesNotExistFailsAtTheCopy)
{
    open(games_ + "typed.dat");
    ASSERT_EQ(ui_.file_errors.size(), 1u);
    EXPECT_NE(ui_.file_errors[0].find(games_ + "typed.dat"), std::string::npos) << ui_.file_errors[0];
    EXPECT_EQ(session_.CurrentFileName, "");
    // The log ends with the announced copy: a failure here skips the closing rule, and there is no
    // work file to delete.
    EXPECT_EQ(ui_.program_log, (LineList{kRule, "Save " + games_ + "typed.dat to temp directory..."}));
    // The four panes are already cleared when the copy fails.
    EXPECT_EQ(ui_.cleared.size(), 4u);
}

TEST_F(open_workflow, MissingToolDirectoryStopsWithTheCopyInPlace)
{
    // The copy is made before the command turns to the directory of qxencdec, so it is in W when
    // that step fails, and it stays there.
    fs::remove_all(paths_.encdec);
    open(encoded_game_file("items.dat", items_dat()));
    ASSERT_EQ(ui_.file_errors.size(), 1u);
    EXPECT_NE(ui_.file_errors[0].find(paths_.encdec), std::string::npos) << ui_.file_errors[0];
    EXPECT_EQ(ui_.program_log.back(), "File items.dat saved!");
    EXPECT_EQ(work_files(), std::set<std::string>{"items.dat"});
}

TEST_F(open_workflow, MissingEncryptionToolLetsTextFileReachTheWarning)
{
    // Only the program is removed and its directory stays, so this is a tool that cannot be
    // started. For a text file that counts as not decrypted: the warning comes up instead of a
    // file error, and both panes stay empty because nothing ran.
    fs::remove(paths_.encdec + std::string(kEncDecProgram));
    open(encoded_game_file("system.ini", "x\r\n"));
    EXPECT_EQ(ui_.warnings_shown, 1);
    EXPECT_TRUE(ui_.encdec_log.empty());
    EXPECT_TRUE(ui_.error_log.empty());
    EXPECT_TRUE(ui_.file_errors.empty());
}

TEST_F(open_workflow, SecondOpenReplacesPanesAndItsOwnExportOnly)
{
    definition(Chronicle::C6, "other.ddf", kItemsDefinition);
    open(encoded_game_file("other.dat", items_dat()));
    ASSERT_EQ(work_files(), std::set<std::string>{"new-other.ddf"});
    // A stale export of the same stem is replaced, not reused.
    ASSERT_TRUE(test_support::write_file(work("new-items.ddf"), "stale"));
    ASSERT_TRUE(test_support::write_file(work("new-items.txt"), "stale"));
    open(encoded_game_file("items.dat", items_dat()));
    EXPECT_EQ(ui_.editor, items_table());
    // The log begins with the rule of the second run, so the lines of the first are gone.
    EXPECT_EQ(ui_.program_log.front(), kRule);
    // The stale new-items.txt is deleted too, while the export of the other stem is left alone.
    EXPECT_EQ(work_files(), (std::set<std::string>{"new-items.ddf", "new-other.ddf"}));
    // A file that cannot be read would differ from "stale" as well; the check before has shown
    // that this one is there.
    EXPECT_NE(test_support::read_file(work("new-items.ddf")), "stale");
}

}  // namespace
}  // namespace quillory::testing_ui
