// "Compare with..." with the real tools: the editor's table (unsaved edits
// included) against a second items file, and the ways the command stops
// (nothing open, no definition for the second file, a cancel), each leaving
// the editor, the session and the open table's export as they were and no
// work file of its own behind.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "compare_workflow.h"
#include "workflow_fixture.h"

namespace quillory::testing_ui {
namespace {

class workflow_compare : public WorkflowTest {
protected:
    void SetUp() override
    {
        WorkflowTest::SetUp();
        fs::create_directories(games_ + "other");
        fs::create_directories(games_ + "broken");
        open(encoded_game_file("items.dat", items_dat()));
        ASSERT_EQ(ui_.editor, items_table());
        export_ = test_support::read_file(work("new-items.ddf")).value_or("<missing>");
        ui_.editor[2] = "102\tLong Bow\t0\t\t\t0.750000\t";  // not saved
        ui_.editor_modified = true;
        before_ = session_;
        other_ = encoded_game_file("other/items.dat", DatBytes()
                                                          .u32(3)
                                                          .item(101, "Short Swore", {5, -7}, 1.25f, "Plain steel.")
                                                          .item(102, "Long Bow", {}, 0.5f, "")
                                                          .item(103, "Axe", {}, 2.0f, "")
                                                          .trailer()
                                                          .str());
    }

    std::optional<CompareResult> compare(const std::string& path)
    {
        ui_.open_answer = path;
        ui_.message_boxes.clear();
        return CompareWith1Click(ui_, paths_, session_);
    }

    void expect_untouched()
    {
        EXPECT_EQ(ui_.editor[2], "102\tLong Bow\t0\t\t\t0.750000\t");
        EXPECT_EQ(session_.CurrentFileName, before_.CurrentFileName);
        EXPECT_EQ(session_.ChronicleDir, before_.ChronicleDir);
        EXPECT_EQ(test_support::read_file(work("new-items.ddf")), export_);
        EXPECT_EQ(work_files(), std::set<std::string>{"new-items.ddf"});
    }

    std::string export_;
    std::string other_;
    Session before_;
};

TEST_F(workflow_compare, the_editors_table_against_another_file)
{
    std::optional<CompareResult> result = compare(other_);
    ASSERT_TRUE(result) << (ui_.message_boxes.empty() ? "" : ui_.message_boxes[0]);
    EXPECT_EQ(result->other_path, other_);
    EXPECT_EQ(result->open_table, ui_.editor);
    EXPECT_EQ(result->other_table.size(), 4u);
    EXPECT_EQ(result->differences, (LineList{"key\tcolumn\told\tnew", "101\tname\tShort Sword\tShort Swore",
                                             "102\tweight\t0.750000\t0.500000", "103\t(added)\t\t", "103\tname\t\tAxe",
                                             "103\tcount\t\t0", "103\tweight\t\t2.000000"}));
    // qxdiff's summary reaches the converter log.
    bool summary = false;
    for (const std::string& line : ui_.converter_log)
        summary = summary || line == "The tables differ.";
    EXPECT_TRUE(summary);
    expect_untouched();
}

TEST_F(workflow_compare, stops_leave_everything_as_it_was)
{
    // No definition for the second file's stem.
    std::optional<CompareResult> result = compare(encoded_game_file("armor.dat", items_dat()));
    EXPECT_FALSE(result);
    ASSERT_EQ(ui_.message_boxes.size(), 1u);
    EXPECT_NE(ui_.message_boxes[0].find("armor.ddf not found!"), std::string::npos) << ui_.message_boxes[0];
    expect_untouched();

    // A definition that does not fit the file: qxdisasm fails.
    result = compare(encoded_game_file("weapons.dat", items_dat()));
    EXPECT_FALSE(result);
    ASSERT_EQ(ui_.message_boxes.size(), 1u);
    EXPECT_EQ(ui_.message_boxes[0].rfind("qxdisasm: converting weapons.dat failed", 0), 0u) << ui_.message_boxes[0];
    expect_untouched();

    // Cancelled while qxdisasm runs.
    ui_.cancel_at = "Converting items.dat";
    result = compare(other_);
    EXPECT_FALSE(result);
    ASSERT_FALSE(ui_.status_lines.empty());
    EXPECT_EQ(ui_.status_lines.back(), "Cancelled.");
    ui_.cancel_at.reset();
    expect_untouched();

    // A file that does not decode.
    result = compare(game_file("broken/items.dat", "not encoded"));
    EXPECT_FALSE(result);
    EXPECT_EQ(ui_.message_boxes.size(), 1u);
    expect_untouched();
}

TEST_F(workflow_compare, needs_an_open_dat_table)
{
    Session nothing_open;
    ui_.open_answer = other_;
    EXPECT_FALSE(CompareWith1Click(ui_, paths_, nothing_open));
    ASSERT_EQ(ui_.message_boxes.size(), 1u);
    EXPECT_TRUE(ui_.open_filters.size() == 1u);  // only the open of SetUp asked for a file
    EXPECT_FALSE(CanCompare(nothing_open));
    EXPECT_TRUE(CanCompare(session_));
}

}  // namespace
}  // namespace quillory::testing_ui
