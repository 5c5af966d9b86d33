// The document's blocks, its one undo history and its modified state, as the
// views and the window see them through a listener.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table_document.h"

namespace {

using quillory::TableDocument;
using Origin = TableDocument::Origin;

// Every notification, one line each.
struct Recorder : TableDocument::Listener {
    std::vector<std::string> heard;
    void BlocksReplaced(int first, int removed, int inserted, Origin) override
    {
        heard.push_back("replaced " + std::to_string(first) + " " + std::to_string(removed) + " " +
                        std::to_string(inserted));
    }
    void Reset() override { heard.push_back("reset"); }
    void ModifiedChanged(bool modified) override { heard.push_back(modified ? "modified" : "unmodified"); }
};

struct LinesCase {
    quillory::LineList lines;
    int blocks;
    int lines_counted;
    std::string bytes;
};

class document_lines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(document_lines, KeepTheTextAndItsFinalBreak)
{
    TableDocument document;
    document.SetLines(GetParam().lines);
    EXPECT_EQ(document.BlockCount(), GetParam().blocks);
    EXPECT_EQ(document.LineCount(), GetParam().lines_counted);
    EXPECT_EQ(document.Bytes(), GetParam().bytes);
    EXPECT_FALSE(document.IsModified());
}

INSTANTIATE_TEST_SUITE_P(Texts, document_lines,
                         ::testing::Values(LinesCase{{}, 1, 0, ""}, LinesCase{{"a"}, 1, 1, "a"},
                                           LinesCase{{"a", "b"}, 2, 2, "a\nb"},
                                           // An empty last line is kept by the empty block after it.
                                           LinesCase{{"a", ""}, 3, 2, "a\n\n"}, LinesCase{{"", ""}, 3, 2, "\n\n"}));

TEST(table_document, EditIsOneStepThatUndoAndRedoReplay)
{
    TableDocument document;
    Recorder recorder;
    document.AddListener(&recorder);
    document.SetLines({"h", "1", "2", "3"});
    // Each change sees the blocks as the one before it left them.
    ASSERT_TRUE(document.Edit({{1, {"1"}, {"x"}}, {2, {"2", "3"}, {"y"}}, {2, {"y"}, {"y", "z", ""}}}, Origin::Table));
    EXPECT_EQ(document.Bytes(), "h\nx\ny\nz\n");
    EXPECT_TRUE(document.IsModified());
    document.Undo();
    EXPECT_EQ(document.Bytes(), "h\n1\n2\n3");
    EXPECT_FALSE(document.IsModified());
    EXPECT_FALSE(document.CanUndo());
    document.Redo();
    EXPECT_EQ(document.Bytes(), "h\nx\ny\nz\n");
    EXPECT_EQ(recorder.heard,
              (std::vector<std::string>{"reset", "replaced 1 1 1", "replaced 2 2 1", "replaced 2 1 3", "modified",
                                        "replaced 2 3 1", "replaced 2 1 2", "replaced 1 1 1", "unmodified",
                                        "replaced 1 1 1", "replaced 2 2 1", "replaced 2 1 3", "modified"}));
    document.RemoveListener(&recorder);
}

// A counted change of texts, as the tests write them.
TableDocument::CountedChange Counted(int first, int removed, const std::vector<std::string>& inserted)
{
    return {first, removed, quillory::PackedBlocks(inserted)};
}

// The history trades blocks with the document on every undo and redo, so a
// step must give the same text however often it goes back and forth.
struct RoundTripCase {
    const char* name;
    std::vector<TableDocument::Change> changes;         // applied by Edit()
    std::vector<TableDocument::CountedChange> counted;  // then by EditCounted()
    std::string edited;
};

class document_round_trips : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(document_round_trips, UndoAndRedoAgainAndAgain)
{
    TableDocument document;
    document.SetLines({"h", "1", "2", "3"});
    const std::string loaded = document.Bytes();
    if (!GetParam().changes.empty()) {
        ASSERT_TRUE(document.Edit(GetParam().changes, Origin::Table));
    }
    if (!GetParam().counted.empty()) {
        ASSERT_TRUE(document.EditCounted(GetParam().counted, Origin::Table));
    }
    ASSERT_EQ(document.Bytes(), GetParam().edited);
    for (int round = 0; round < 3; ++round) {
        while (document.CanUndo())
            document.Undo();
        EXPECT_EQ(document.Bytes(), loaded) << "round " << round;
        while (document.CanRedo())
            document.Redo();
        EXPECT_EQ(document.Bytes(), GetParam().edited) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, document_round_trips,
    ::testing::Values(
        RoundTripCase{"SameCount", {{1, {"1", "2"}, {"a", "b"}}}, {}, "h\na\nb\n3"},
        RoundTripCase{"Grows", {{2, {"2"}, {"a", "b", "c"}}}, {}, "h\n1\na\nb\nc\n3"},
        RoundTripCase{"Shrinks", {{0, {"h", "1", "2"}, {"x"}}}, {}, "x\n3"},
        // Counted changes take the document's own blocks as the removed ones.
        RoundTripCase{"Counted", {}, {Counted(1, 3, {"a"}), Counted(0, 1, {"x", "y"})}, "x\ny\na"},
        // Two steps over the same blocks: the second's removed side is the first's inserted one.
        RoundTripCase{"TwoSteps", {{1, {"1"}, {"a", "b"}}}, {Counted(2, 2, {"c"})}, "h\na\nc\n3"},
        // Sides of equal blocks, which a step keeps as one: inserted (a cleared table),
        // removed by a later change of the same edit, and removed by a second step.
        RoundTripCase{"EqualInserted", {}, {Counted(1, 3, {"\t", "\t", "\t"})}, "h\n\t\n\t\n\t"},
        RoundTripCase{"EqualRemovedInOneEdit", {}, {Counted(1, 3, {"x", "x", "x"}), Counted(2, 2, {"y"})}, "h\nx\ny"},
        RoundTripCase{"EqualRemovedByAStep", {{1, {"1", "2"}, {"e", "e", "e"}}}, {Counted(1, 3, {"z"})}, "h\nz\n3"}),
    [](const ::testing::TestParamInfo<RoundTripCase>& step) { return std::string(step.param.name); });

// A step whose emptied rows are kept as one block still undoes and redoes
// across a save, one notification per change, and keeps the saved state.
TEST(table_document, EqualRowsHeldAsOneAcrossASave)
{
    TableDocument document;
    Recorder recorder;
    document.SetLines({"h\tk", "1\ta", "2\tb", "3\tc"});
    document.AddListener(&recorder);
    ASSERT_TRUE(document.EditCounted({Counted(1, 3, {"\t", "\t", "\t"})}, Origin::Table));
    document.SetUnmodified();
    document.Undo();
    EXPECT_EQ(document.Bytes(), "h\tk\n1\ta\n2\tb\n3\tc");
    EXPECT_TRUE(document.IsModified());
    document.Redo();
    EXPECT_EQ(document.Bytes(), "h\tk\n\t\n\t\n\t");
    EXPECT_FALSE(document.IsModified());
    // Each emptied row is a block of its own again: one of them edited alone.
    document.ReplaceBlock(2, "2\tB", Origin::Table);
    EXPECT_EQ(document.Bytes(), "h\tk\n\t\n2\tB\n\t");
    document.Undo();
    document.Undo();
    EXPECT_EQ(document.Bytes(), "h\tk\n1\ta\n2\tb\n3\tc");
    EXPECT_EQ(recorder.heard,
              (std::vector<std::string>{"replaced 1 3 3", "modified", "unmodified", "replaced 1 3 3", "modified",
                                        "replaced 1 3 3", "unmodified", "replaced 2 1 1", "modified", "replaced 2 1 1",
                                        "unmodified", "replaced 1 3 3", "modified"}));
    document.RemoveListener(&recorder);
}

// Blocks read from a file, packed by an edit, owned by a typed block and
// shared by emptied rows, traded back and forth by the history: every state
// reads back as it was, and a new table leaves the old texts readable until
// what was let go of goes.
TEST(table_document, UndoAndRedoOverSharedAndOwnedTexts)
{
    TableDocument document;
    document.SetBlocks(quillory::PackedBlocks({"h\tk", "1\ta", "2\tb", "3\tc", ""}));
    std::vector<std::string> states = {document.Bytes()};
    ASSERT_TRUE(document.EditCounted({Counted(1, 3, {"\t", "\t", "\t"})}, Origin::Table));  // one text, shared
    states.push_back(document.Bytes());
    document.ReplaceBlock(2, "typed", Origin::Text, true);  // a text of its own
    document.ReplaceBlock(2, "typed more", Origin::Text, true);
    states.push_back(document.Bytes());
    ASSERT_TRUE(document.Edit({{0, {"h\tk", "\t"}, {"new", "rows", "here"}}}, Origin::Table));  // packed
    states.push_back(document.Bytes());
    ASSERT_EQ(states.back(), "new\nrows\nhere\ntyped more\n\t\n\n");
    for (int round = 0; round < 3; ++round) {
        for (std::size_t k = states.size() - 1; k > 0; --k) {
            document.Undo();
            EXPECT_EQ(document.Bytes(), states[k - 1]) << "round " << round << ", undone to " << k - 1;
        }
        for (std::size_t k = 1; k < states.size(); ++k) {
            document.Redo();
            EXPECT_EQ(document.Bytes(), states[k]) << "round " << round << ", redone to " << k;
        }
    }
    const std::string_view kept = document.Block(3);
    TableDocument::Released released = document.SetLines({"other"});
    EXPECT_EQ(kept, "typed more");
    EXPECT_EQ(document.Bytes(), "other");
    EXPECT_FALSE(document.CanUndo());
}

TEST(table_document, EditsThatChangeNothingOrReachPastTheEndRecordNothing)
{
    TableDocument document;
    document.SetLines({"a", "b"});
    EXPECT_FALSE(document.Edit({}, Origin::Table));
    EXPECT_FALSE(document.Edit({{0, {"a"}, {"a"}}}, Origin::Table));
    EXPECT_FALSE(document.Edit({{1, {"b"}, {}}}, Origin::Table));  // a change needs a block in its place
    // The second change counts blocks after the first: only one block is left at 1.
    EXPECT_FALSE(document.Edit({{0, {"a", "b"}, {"c"}}, {1, {"x"}, {"y"}}}, Origin::Table));
    EXPECT_FALSE(document.Edit({{-1, {"a"}, {"c"}}}, Origin::Table));
    document.ReplaceBlock(5, "x", Origin::Table);
    EXPECT_EQ(document.Bytes(), "a\nb");
    EXPECT_FALSE(document.CanUndo());
    EXPECT_FALSE(document.IsModified());
}

TEST(table_document, TypingOnOneBlockIsOneStepUntilSavedOrUndone)
{
    TableDocument document;
    document.SetLines({"ab", "cd"});
    document.ReplaceBlock(0, "abx", Origin::Text, true);
    document.ReplaceBlock(0, "abxy", Origin::Text, true);
    document.Undo();
    EXPECT_EQ(document.Bytes(), "ab\ncd");

    document.ReplaceBlock(0, "abx", Origin::Text, true);
    document.ReplaceBlock(1, "cdz", Origin::Text, true);  // another block: a step of its own
    document.Undo();
    EXPECT_EQ(document.Bytes(), "abx\ncd");

    document.SetUnmodified();
    document.ReplaceBlock(0, "abxq", Origin::Text, true);  // after a save: a new step
    document.Undo();
    EXPECT_EQ(document.Bytes(), "abx\ncd");
    EXPECT_FALSE(document.IsModified());

    document.ReplaceBlock(0, "T", Origin::Table);  // a cell edit is never merged
    document.ReplaceBlock(0, "Tq", Origin::Text, true);
    document.Undo();
    EXPECT_EQ(document.Bytes(), "T\ncd");
}

TEST(table_document, RedoOfMergedTypingGivesTheLastKey)
{
    TableDocument document;
    document.SetLines({"ab", "cd"});
    document.ReplaceBlock(0, "abx", Origin::Text, true);
    document.ReplaceBlock(0, "abxy", Origin::Text, true);
    document.Undo();
    document.Redo();
    EXPECT_EQ(document.Bytes(), "abxy\ncd");
    document.Undo();
    EXPECT_EQ(document.Bytes(), "ab\ncd");
}

TEST(table_document, ASavedStateThatWasUndoneAndEditedAwayStaysModified)
{
    TableDocument document;
    document.SetLines({"a"});
    document.ReplaceBlock(0, "b", Origin::Table);
    document.SetUnmodified();
    document.Undo();
    EXPECT_TRUE(document.IsModified());
    document.ReplaceBlock(0, "c", Origin::Table);  // the saved "b" is now out of reach
    document.Undo();
    EXPECT_EQ(document.Bytes(), "a");
    EXPECT_TRUE(document.IsModified());
    document.Redo();
    EXPECT_EQ(document.Bytes(), "c");
    EXPECT_TRUE(document.IsModified());
}

}  // namespace
