// Unsaved edits: "Save changes to NAME?" before Open (and, through
// MaybeSaveChanges, before the window closes), where Save runs the save that
// fits how the text was loaded and only a completed save lets the command go
// on; and "Save TXT file" aimed at the game file that was opened.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "workflow_fixture.h"

namespace quillory::testing_ui {
namespace {

class unsaved_edits : public WorkflowTest {
protected:
    void open_items_and_edit()
    {
        opened_ = encoded_game_file("items.dat", items_dat());
        open(opened_);
        ASSERT_EQ(ui_.editor, items_table());
        ASSERT_FALSE(ui_.editor_modified) << "a load leaves nothing unsaved";
        ui_.editor[1] = "101\tKnife\t0\t\t\t1.250000\tPlain steel.";
        ui_.editor_modified = true;
        ui_.open_filters.clear();
        ui_.save_requests.clear();
    }
    std::string opened_;
};

TEST_F(unsaved_edits, OpenAsksFirstAndGoesOnOnlyWhenTheEditsAreSafe)
{
    struct Case {
        const char* name;
        SaveChoice answer;
        std::optional<std::string> header;  // the save's Header dialog; nothing: Cancel
        bool opens;                         // the Open dialog comes next
        bool saved;                         // the target holds the edit
    };
    const Case cases[] = {
        {"Cancel", SaveChoice::Cancel, std::nullopt, false, false},
        {"Discard", SaveChoice::Discard, std::nullopt, true, false},
        {"Save", SaveChoice::Save, "414", true, true},
        {"Save, Header cancelled", SaveChoice::Save, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        open_items_and_edit();
        const LineList edited = ui_.editor;
        const std::string target = games_ + "saved.dat";
        ui_.save_changes_answer = c.answer;
        ui_.save_answer = target;
        ui_.header_answer = c.header;
        ui_.open_answer.reset();  // the Open dialog, if shown, is cancelled
        OpenFile1Click(ui_, paths_, session_);

        EXPECT_EQ(ui_.save_changes_asked, std::vector<std::string>{"items.dat"});
        EXPECT_EQ(ui_.open_filters.size(), c.opens ? 1u : 0u);
        EXPECT_EQ(fs::exists(target), c.saved);
        if (c.saved) {
            EXPECT_EQ(decoded(target, "414"), DatBytes()
                                                  .u32(2)
                                                  .item(101, "Knife", {}, 1.25f, "Plain steel.")
                                                  .item(102, "Long Bow", {}, 0.5f, "")
                                                  .trailer()
                                                  .str());
            EXPECT_FALSE(ui_.editor_modified);
        } else {
            EXPECT_EQ(ui_.editor, edited);
        }
    }
}

TEST_F(unsaved_edits, NothingUnsavedAsksNothing)
{
    open(encoded_game_file("items.dat", items_dat()));
    ui_.open_answer.reset();
    EXPECT_TRUE(MaybeSaveChanges(ui_, paths_, session_));
    OpenFile1Click(ui_, paths_, session_);
    EXPECT_TRUE(ui_.save_changes_asked.empty());
}

TEST_F(unsaved_edits, SaveRunsTheSaveThatFitsTheLoad)
{
    // A plain load goes back as plain text; a text typed into an empty
    // window (nothing opened) can only become a text file.
    ui_.warning_answer = true;
    open(game_file("plain.ini", "a=1\n"));
    ASSERT_TRUE(session_.PlainLoaded);
    ui_.editor = {"a=2"};
    ui_.editor_modified = true;
    ui_.save_changes_answer = SaveChoice::Save;
    ui_.save_answer = games_ + "plain.ini";
    EXPECT_TRUE(MaybeSaveChanges(ui_, paths_, session_));
    EXPECT_EQ(test_support::read_file(games_ + "plain.ini"), "a=2\r\n");
    EXPECT_TRUE(ui_.header_preselected.empty());

    session_ = Session();
    ui_ = FakeUI();
    ui_.editor = {"typed"};
    ui_.editor_modified = true;
    ui_.save_changes_answer = SaveChoice::Save;
    ui_.save_answer = games_ + "typed.txt";
    EXPECT_TRUE(MaybeSaveChanges(ui_, paths_, session_));
    EXPECT_EQ(ui_.save_changes_asked, std::vector<std::string>{"Untitled"});
    ASSERT_EQ(ui_.save_requests.size(), 1u);
    EXPECT_EQ(ui_.save_requests[0].title, "Save TXT File");
    EXPECT_EQ(test_support::read_file(games_ + "typed.txt"), "typed\r\n");

    // A save dialog cancelled is no completed save.
    ui_.save_answer.reset();
    EXPECT_FALSE(MaybeSaveChanges(ui_, paths_, session_));
}

TEST_F(unsaved_edits, SaveTxtOntoTheOpenedGameFileAsksOnceMore)
{
    open_items_and_edit();
    const std::string game = test_support::read_file(opened_).value();
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        ui_.replace_asked.clear();
        ui_.replace_game_file_answer = replace;
        // Spelled another way, it is still the game file.
        ui_.save_answer = games_ + native("./items.dat");
        SaveTXTfile1Click(ui_, session_);
        EXPECT_EQ(ui_.replace_asked, std::vector<std::string>{games_ + native("./items.dat")});
        if (!replace) {
            EXPECT_EQ(test_support::read_file(opened_), game);
        }
    }
    EXPECT_EQ(test_support::read_file(opened_).value().rfind("id\tname\tcount", 0), 0u);

    // Any other file is written without a second question.
    ui_.replace_asked.clear();
    ui_.save_answer = games_ + "items.txt";
    SaveTXTfile1Click(ui_, session_);
    EXPECT_TRUE(ui_.replace_asked.empty());
    EXPECT_TRUE(fs::exists(games_ + "items.txt"));
}

}  // namespace
}  // namespace quillory::testing_ui
