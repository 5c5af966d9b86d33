// Failed and cancelled steps of the open and save commands, with the real
// tools: a step is done only when its tool ended well and wrote its file;
// otherwise the command stops there, says which tool failed and why, brings
// that tool's log forward, removes the work files of the run, and leaves the
// editor, the shared values, the user's files and the export of the last
// open as they were.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tool_steps.h"
#include "workflow_fixture.h"

namespace quillory::testing_ui {
namespace {

class workflow_failure : public WorkflowTest {
protected:
    void SetUp() override
    {
        WorkflowTest::SetUp();
        fs::create_directories(games_ + "other folder");
        opened_ = encoded_game_file("items.dat", items_dat());
        open(opened_);
        ASSERT_EQ(ui_.editor, items_table());
        export_ = test_support::read_file(work("new-items.ddf")).value_or("<missing>");
        // An edit not yet saved: it must survive every failure below.
        ui_.editor[2] = "102\tLong Bow\t0\t\t\t0.750000\t";
        target_ = game_file("saved.dat", "the user's old file");
        ui_ = Reset(ui_);
    }

    // A fresh record of what the window is asked, with the editor kept.
    static FakeUI Reset(const FakeUI& old)
    {
        FakeUI fresh;
        fresh.editor = old.editor;
        fresh.editor_modified = old.editor_modified;
        return fresh;
    }

    std::vector<std::string> error_lines() const
    {
        std::vector<std::string> lines;
        std::copy_if(ui_.program_log.begin(), ui_.program_log.end(), std::back_inserter(lines),
                     [](const std::string& line) { return line.rfind("Error: ", 0) == 0; });
        return lines;
    }
    bool logged(const std::string& line) const
    {
        return std::find(ui_.program_log.begin(), ui_.program_log.end(), line) != ui_.program_log.end();
    }

    // What every stopped command leaves: the editor's text and name, the
    // export of the open, the user's files, and no other work file.
    void expect_all_as_before(const LineList& editor)
    {
        EXPECT_EQ(ui_.editor, editor);
        EXPECT_EQ(session_.CurrentFileName, "items.dat");
        EXPECT_EQ(session_.OpenedPath, opened_);
        EXPECT_EQ(work_files(), std::set<std::string>{"new-items.ddf"});
        EXPECT_EQ(test_support::read_file(work("new-items.ddf")), export_);
        EXPECT_EQ(test_support::read_file(target_), "the user's old file");
        EXPECT_EQ(test_support::read_file(opened_), qxencdec::encode("414", items_dat()));
        EXPECT_TRUE(ui_.file_errors.empty()) << ui_.file_errors[0];
        ASSERT_FALSE(ui_.program_log.empty());
        EXPECT_EQ(ui_.program_log.back(), kRule);
    }

    std::string opened_;
    std::string export_;
    std::string target_;
};

TEST_F(workflow_failure, FailedToolStepStopsTheCommandAndSaysWhy)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> command;
        std::string error;             // the one "Error: " line
        std::vector<std::string> own;  // the tool's lines that the box quotes
        Pane pane;                     // the log brought forward
        std::string not_created;       // no "created..." line for this file
        std::string plain = {};        // the box's first line in plain words, above the error
    };
    const std::string encdec = paths_.encdec + ProgramFile(kEncDecProgram);
    const std::string disasm = paths_.converter + ProgramFile(kDisasmProgram);
    auto open_other = [this] { open(game_file("other folder/items.dat", "")); };
    auto save_items = [this] { save(target_, "414"); };
    const Case cases[] = {
        {"DAT file that does not fit its definition",
         [this] {
             // One record announced, but it ends after its id.
             encoded_game_file("other folder/items.dat", DatBytes().u32(1).u32(7).str());
         },
         [this] { open(games_ + native("other folder/items.dat")); },
         "Error: qxdisasm: converting items.dat failed (" + kConverterFailed + ").",
         {"File scan error:", "  record: 0 (id: 0h) / 0", "  field: 1 / 5 (name: name)"},
         Pane::ConverterLog,
         "items.txt",
         "items.dat does not fit " + native("C6/items.ddf") + ". Is the Chronicle right?"},
        {"qxencdec missing at open",
         [this] { fs::remove(paths_.encdec + ProgramFile(kEncDecProgram)); },
         open_other,
         "Error: qxencdec: decrypting items.dat failed (the program " + encdec + " could not be started).",
         {},
         Pane::EncDecLog,
         "dec-items.dat"},
        {"qxdisasm missing at open",
         [this] {
             fs::remove(paths_.converter + ProgramFile(kDisasmProgram));
             encoded_game_file("other folder/items.dat", items_dat());
         },
         [this] { open(games_ + native("other folder/items.dat")); },
         "Error: qxdisasm: converting items.dat failed (the program " + disasm + " could not be started).",
         {},
         Pane::ConverterLog,
         "items.txt"},
        {"bad cell at save",
         [this] { ui_.editor[1] = "abc\tShort Sword\t2\t5\t-7\t1.250000\tPlain steel."; },
         save_items,
         "Error: qxasm: converting the table into items.dat failed (" + kConverterFailed + ").",
         {"Decimal conversion unsuccesful.", "Reading row error:", "  row: 0", "  field: 0 / 5 (name: id)"},
         Pane::ConverterLog,
         "new-dec-items.dat"},
        {"qxencdec missing at save",
         [this] { fs::remove(paths_.encdec + ProgramFile(kEncDecProgram)); },
         save_items,
         "Error: qxencdec: encrypting items.dat failed (the program " + encdec + " could not be started).",
         {},
         Pane::EncDecLog,
         "new-items.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on a fresh copy of the tools and the state after the open.
        Restart();
        c.arrange();
        const LineList editor = ui_.editor;
        c.command();

        EXPECT_EQ(error_lines(), std::vector<std::string>{c.error});
        EXPECT_FALSE(logged("File " + shown(c.not_created) + " created..."));
        EXPECT_EQ(ui_.shown_panes, std::vector<Pane>{c.pane});
        ASSERT_EQ(ui_.message_boxes.size(), 1u);
        std::string box = ui_.message_boxes[0];
        if (!c.plain.empty()) {
            EXPECT_EQ(box.substr(0, box.find('\r')), c.plain) << box;
            box.erase(0, box.find('\r') + 1);
        }
        EXPECT_EQ(box.substr(0, box.find('\r')), c.error.substr(7)) << box;
        for (const std::string& line : c.own)
            EXPECT_NE(box.find("\r" + line + (line == c.own.back() ? "" : "\r")), std::string::npos)
                << line << " in " << box;
        // The save stops before asking for a header when qxasm failed, and
        // never reaches the copy.
        EXPECT_FALSE(logged("Save new-items.dat to " + target_ + "..."));
        expect_all_as_before(editor);
    }
}

TEST_F(workflow_failure, FailedEncryptionOfATextFileKeepsItsText)
{
    const std::string ini = encoded_game_file("system.ini", "a=1\r\n");
    open(ini);
    ui_.editor = {"a=2"};
    fs::remove(paths_.encdec + ProgramFile(kEncDecProgram));
    ui_.program_log.clear();
    save(ini, "414");
    EXPECT_EQ(error_lines(),
              std::vector<std::string>{"Error: qxencdec: encrypting system.ini failed (the program " + paths_.encdec +
                                       ProgramFile(kEncDecProgram) + " could not be started)."});
    EXPECT_FALSE(logged("File " + shown("new-enc-system.dat") + " created..."));
    EXPECT_EQ(ui_.editor, LineList{"a=2"});
    EXPECT_EQ(test_support::read_file(ini), qxencdec::encode("414", "a=1\r\n"));
    EXPECT_EQ(work_files(), std::set<std::string>{"new-items.ddf"});
    EXPECT_EQ(ui_.program_log.back(), kRule);
}

TEST_F(workflow_failure, PlainTextStaysPlainAfterAFailedOpen)
{
    // The editor still holds the plain text: saving it must write it back as
    // it was loaded, not encrypt it.
    ui_.warning_answer = true;
    open(game_file("plain.ini", "x=1\n"));
    ASSERT_TRUE(session_.PlainLoaded);
    open(game_file("other folder/items.dat", "not encoded"));
    ASSERT_EQ(ui_.message_boxes.size(), 1u);
    EXPECT_TRUE(session_.PlainLoaded);
    EXPECT_EQ(session_.CurrentFileName, "plain.ini");
    save(games_ + "plain.ini", "414");
    EXPECT_EQ(test_support::read_file(games_ + "plain.ini"), "x=1\r\n");
}

TEST_F(workflow_failure, ExportOfTheLastOpenSurvivesAFailedOpenOfTheSameName)
{
    // The failed open must not take the definition the edited table needs.
    const LineList edited = ui_.editor;
    open(game_file("other folder/items.dat", "not encoded"));
    ASSERT_EQ(ui_.message_boxes.size(), 1u);
    ui_.editor = edited;
    save(target_, "414");
    EXPECT_TRUE(ui_.file_errors.empty());
    EXPECT_EQ(decoded(target_, "414"), DatBytes()
                                           .u32(2)
                                           .item(101, "Short Sword", {5, -7}, 1.25f, "Plain steel.")
                                           .item(102, "Long Bow", {}, 0.75f, "")
                                           .trailer()
                                           .str());
}

TEST_F(workflow_failure, CancelledStepLeavesEverythingAsBefore)
{
    struct Case {
        const char* step;  // the status text the step begins with
        bool save;
    };
    const Case cases[] = {
        {"Copying items.dat", false},        {"Decrypting items.dat", false},
        {"Converting items.dat", false},     {"Loading items.txt", false},
        {"Writing new-dec-items.txt", true}, {"Converting the table into items.dat", true},
        {"Encrypting items.dat", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        Restart();
        const LineList editor = ui_.editor;
        // What the logs show of the command before.
        const LineList earlier_log = {kRule, "File earlier.dat saved!", kRule};
        ui_.program_log = earlier_log;
        ui_.encdec_log = {"earlier qxencdec line"};
        ui_.converter_log = {"earlier converter line"};
        ui_.error_log = {"earlier error line"};
        // What a converter ended in mid-write leaves beside its output.
        ASSERT_TRUE(test_support::write_file(work(".qxdisasm-4711"), "half a table"));
        ASSERT_TRUE(test_support::write_file(work(".qxasm-4712"), "half a DAT file"));
        ui_.cancel_at = c.step;
        if (c.save)
            save(target_, "414");
        else
            open(encoded_game_file("other folder/items.dat", items_dat()));

        ASSERT_FALSE(ui_.steps.empty());
        EXPECT_EQ(ui_.steps.back().status.rfind(c.step, 0), 0u) << "no step runs after the cancelled one";
        if (c.save) {
            EXPECT_TRUE(logged("Cancelled: " + ui_.steps.back().status)) << testing::PrintToString(ui_.program_log);
            EXPECT_TRUE(logged("File " + shown(".qxasm-4712") + " deleted."));
        } else {
            // A cancelled open takes itself back from the logs too.
            EXPECT_EQ(ui_.program_log, earlier_log);
            EXPECT_EQ(ui_.encdec_log, LineList{"earlier qxencdec line"});
            EXPECT_EQ(ui_.converter_log, LineList{"earlier converter line"});
            EXPECT_EQ(ui_.error_log, LineList{"earlier error line"});
        }
        EXPECT_TRUE(error_lines().empty());
        EXPECT_TRUE(ui_.message_boxes.empty());
        EXPECT_EQ(ui_.status_lines, std::vector<std::string>{"Cancelled."});
        expect_all_as_before(editor);
    }
}

TEST_F(workflow_failure, StepsTellWhatRunsAndWhichFileGrows)
{
    open(encoded_game_file("other folder/items.dat", items_dat()));
    std::vector<std::string> statuses;
    for (const Step& step : ui_.steps)
        statuses.push_back(step.status);
    EXPECT_EQ(statuses,
              (std::vector<std::string>{"Copying items.dat to the temp directory...", "Decrypting items.dat...",
                                        "Converting items.dat...", "Loading items.txt...", "Removing work files..."}));
    ASSERT_EQ(ui_.steps.size(), 5u);
    EXPECT_EQ(ui_.steps[1].growing_file, work("dec-items.dat"));
    EXPECT_EQ(ui_.steps[2].growing_file, work("items.txt"));

    ui_.steps.clear();
    save(target_, "414");
    statuses.clear();
    for (const Step& step : ui_.steps)
        statuses.push_back(step.status);
    EXPECT_EQ(statuses,
              (std::vector<std::string>{"Writing new-dec-items.txt...", "Converting the table into items.dat...",
                                        "Encrypting items.dat...", "Saving saved.dat...", "Removing work files...",
                                        "Removing work files..."}));
    EXPECT_EQ(ui_.status_lines,
              std::vector<std::string>{"Saved saved.dat (" + std::to_string(fs::file_size(target_)) + " bytes)"});
    // Replacing the user's file cannot be undone half-way, nor can a removal: no Cancel there.
    ASSERT_EQ(ui_.steps.size(), 6u);
    EXPECT_TRUE(ui_.steps[2].cancellable);
    EXPECT_FALSE(ui_.steps[3].cancellable);
    EXPECT_FALSE(ui_.steps[4].cancellable);
}

}  // namespace
}  // namespace quillory::testing_ui
