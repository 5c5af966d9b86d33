// The journal of unsaved edits: what a writer records of a document's edits
// replays onto a second copy of the table to the same bytes and the same undo
// history; a record cut short at the end is left out; spoilt headers and
// records that do not fit the table are refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "edit_journal.h"
#include "table_edits.h"

namespace {

using quillory::AppendBlock;
using quillory::AppendEdit;
using quillory::AppendHeader;
using quillory::AppendMark;
using quillory::Journal;
using quillory::JournalHeader;
using quillory::JournalRecord;
using quillory::JournalWriter;
using quillory::TableDocument;
using Origin = TableDocument::Origin;

// A counted change of texts, as the tests write them.
TableDocument::CountedChange Counted(int first, int removed, const std::vector<std::string>& inserted)
{
    // The change carries a number of removed blocks and no removed texts; only the inserted ones
    // are packed.
    return {first, removed, quillory::PackedBlocks(inserted)};
}

// Five blocks, 0 to 4; the empty last one stands for the final line break, and the indexes in the
// cases below rely on this count.
const quillory::LineList kTable = {"id\tname", "1\tsword", "2\tshield", "3\tbow", ""};

std::string ReadFile(const std::filesystem::path& path)
{
    // Binary, as a journal may hold CR, NUL or other raw bytes. A missing file reads as an empty
    // string, which DecodeJournal refuses.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Must be declared before the writer that uses it, so that the writer is gone before the file is
// removed. The cases of a test share one path, so each starts by removing it.
struct JournalFile {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("quillory-journal-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".journal");
    JournalFile() { std::filesystem::remove(path); }
    ~JournalFile() { std::filesystem::remove(path); }
};

// Edits made through the document's calls, as the views make them.
struct EditCase {
    const char* name;
    std::function<void(TableDocument&)> edit;
};

const EditCase kEdits[] = {
    {"one cell", [](TableDocument& d) { d.ReplaceBlock(1, "1\tdagger", Origin::Table); }},
    {"typing joins one step",
     [](TableDocument& d) {
         // The last argument marks an edit that may join the step before it, so the replay must
         // end with one undo step here, not three.
         d.ReplaceBlock(2, "2\tshiel", Origin::Text, true);
         d.ReplaceBlock(2, "2\tshie", Origin::Text, true);
         d.ReplaceBlock(2, "2\tshieX", Origin::Text, true);
     }},
    {"rows inserted and removed in one step",
     [](TableDocument& d) {
         // The second change counts rows with the first already applied: that one puts three rows
         // in place of one, so "2\tshield" has moved from 2 to 4.
         d.Edit({{1, {"1\tsword"}, {"1\tsword", "4\taxe", "5\tmace"}}, {4, {"2\tshield", "3\tbow"}, {"9\tnet"}}},
                Origin::Table);
     }},
    {"undo and redo",
     [](TableDocument& d) {
         // Ends with one step done and one undone: block 1 holds "1\ta", block 2 is back to
         // "2\tshield".
         d.ReplaceBlock(1, "1\ta", Origin::Table);
         d.ReplaceBlock(2, "2\tb", Origin::Table);
         d.Undo();
         d.Undo();
         d.Redo();
     }},
    {"an undone step given up for a new one",
     [](TableDocument& d) {
         d.ReplaceBlock(1, "1\ta", Origin::Table);
         d.Undo();
         // This edit drops the undone step, so the replay has to apply the undo before it, or the
         // history would hold two steps.
         d.ReplaceBlock(3, "3\tc", Origin::Table);
     }},
    {"select all and delete, then undo",
     [](TableDocument& d) {
         // end() - 1 leaves the last empty block out, so four blocks become one empty block and
         // the table has two. The undo must bring all four back before block 0 is replaced.
         d.Edit({{0, {kTable.begin(), kTable.end() - 1}, {""}}}, Origin::Table);
         d.Undo();
         d.ReplaceBlock(0, "id\tNAME", Origin::Table);
     }},
    {"bytes a line cannot show",
     [](TableDocument& d) {
         // The length keeps the NUL in the text; 6 bytes reach to the space, and the q is left
         // out.
         d.ReplaceBlock(1, std::string("1\t\r\0\xff q", 6), Origin::Table);
         d.Edit({{4, {""}, {"7\t\x01", ""}}}, Origin::Text);
     }},
    // The rows emptied as one counted change; undone, the step holds them as one.
    {"select all cleared in place, undone, redone, saved, undone",
     [](TableDocument& d) {
         const auto all = quillory::RectangleSelection(0, 3, 0, 1);
         d.EditCounted(quillory::ClearCountedChanges(d, all), Origin::Table);
         d.Undo();
         d.Redo();
         // The saved state is set here, left by an undo, reached again by a redo and left by the
         // last edit, so the replay must carry the save mark at its place among the other records.
         d.SetUnmodified();
         d.Undo();
         d.Redo();
         d.ReplaceBlock(2, "2\tx", Origin::Table);
     }},
    {"a fill and a fill down over rows a fill made equal",
     [](TableDocument& d) {
         d.EditCounted(quillory::FillCountedChanges(d, quillory::RectangleSelection(1, 3, 1, 1), "v"), Origin::Table);
         d.ReplaceBlock(1, "1\tw", Origin::Table);
         d.EditCounted(quillory::FillDownCountedChanges(d, quillory::RectangleSelection(1, 3, 0, 1)), Origin::Table);
         d.Undo();
         d.Redo();
     }},
    {"saved between edits",
     [](TableDocument& d) {
         d.ReplaceBlock(1, "1\ta", Origin::Table);
         // The mark falls between two edits; were it replayed last, the copy would come out
         // unmodified and Walk would tell.
         d.SetUnmodified();
         d.ReplaceBlock(2, "2\tb", Origin::Table);
     }},
};

// The document's state as a user meets it: its bytes, then each undo step's.
std::vector<std::string> Walk(TableDocument& document)
{
    // Walk undoes everything, so it uses up the document: call it once, and after other checks.
    // The modified flag is taken before the first undo.
    std::vector<std::string> states{document.Bytes(), document.IsModified() ? "modified" : "unmodified"};
    while (document.CanUndo()) {
        document.Undo();
        states.push_back(document.Bytes());
    }
    return states;
}

TEST(edit_journal, ReplayGivesTheSameTableAndHistory)
{
    for (const EditCase& edit : kEdits) {
        SCOPED_TRACE(edit.name);
        JournalFile file;
        TableDocument original;
        // Loaded before the writer exists, so the writer sees only the edits and not a new table.
        original.SetLines(kTable);
        {
            // The writer's scope ends before Walk undoes the original, so those undos are not
            // recorded.
            JournalWriter writer(original, file.path.string(),
                                 [] {
                                     // The caller gives the path, the directory and the plain
                                     // flag; the fingerprint and size are left for the writer to
                                     // fill.
                                     return JournalHeader{"/g/a.dat", "C6/", false};
                                 },
                                 {});
            edit.edit(original);
            std::string error;
            ASSERT_TRUE(writer.Flush(&error)) << error;
        }
        const std::optional<Journal> journal = quillory::DecodeJournal(ReadFile(file.path));
        ASSERT_TRUE(journal);
        EXPECT_FALSE(journal->torn);
        EXPECT_EQ(journal->header.path, "/g/a.dat");
        EXPECT_EQ(journal->header.chronicle_dir, "C6/");

        TableDocument copy;
        copy.SetLines(kTable);
        // These describe the table before its edits, which lets a reader check that it holds the
        // right copy before it replays.
        EXPECT_EQ(journal->header.fingerprint, quillory::TableFingerprint(copy));
        EXPECT_EQ(journal->header.size, copy.Bytes().size());
        std::string error;
        // 0 is the result of a replay that fits, -1 of a refused one; on a refusal, error names
        // the edit.
        ASSERT_EQ(quillory::ReplayJournal(journal->records, copy, &error), 0) << error;
        EXPECT_EQ(Walk(copy), Walk(original));
    }
}

TEST(edit_journal, FlushesAppendAndANewTableStartsAfresh)
{
    JournalFile file;
    TableDocument document;
    document.SetLines(kTable);
    bool told = false;
    JournalWriter writer(document, file.path.string(), {}, [&] { told = true; });
    std::string error;
    EXPECT_TRUE(writer.Flush(&error));
    EXPECT_FALSE(std::filesystem::exists(file.path)) << "no edit, no journal";

    document.ReplaceBlock(1, "1\ta", Origin::Table);
    // The callback runs on the edit itself, before it is flushed.
    EXPECT_TRUE(told);
    ASSERT_TRUE(writer.Flush(&error)) << error;
    document.ReplaceBlock(2, "2\tb", Origin::Table);
    ASSERT_TRUE(writer.Flush(&error)) << error;
    auto journal = quillory::DecodeJournal(ReadFile(file.path));
    ASSERT_TRUE(journal);
    // Two records show that the second flush kept what the first one wrote.
    EXPECT_EQ(journal->records.size(), 2u);

    document.SetLines({"x"});
    EXPECT_FALSE(std::filesystem::exists(file.path)) << "a new table ends the old journal";
    // 1, not 2, because the first SetLines came before the writer.
    EXPECT_EQ(writer.Loads(), 1);
    document.ReplaceBlock(0, "y", Origin::Table);
    ASSERT_TRUE(writer.Flush(&error)) << error;
    journal = quillory::DecodeJournal(ReadFile(file.path));
    ASSERT_TRUE(journal);
    ASSERT_EQ(journal->records.size(), 1u);
    EXPECT_EQ(journal->records[0].text, "y");

    writer.Discard();
    EXPECT_FALSE(std::filesystem::exists(file.path));
}

// A journal with three records, cut anywhere inside the last one or spoilt.
TEST(edit_journal, ATornOrSpoiltLastRecordIsLeftOut)
{
    std::string bytes;
    AppendHeader(bytes, {"p", "", true, 7, 3});
    AppendBlock(bytes, 0, "abc", false);
    const std::size_t two = bytes.size();
    AppendMark(bytes, JournalRecord::Kind::Undo);
    const std::size_t three = bytes.size();
    AppendEdit(bytes, {{0, {"abc"}, {"x", "y"}}});

    const auto whole = quillory::DecodeJournal(bytes);
    ASSERT_TRUE(whole);
    EXPECT_FALSE(whole->torn);
    EXPECT_TRUE(whole->header.plain_loaded);
    ASSERT_EQ(whole->records.size(), 3u);
    EXPECT_EQ(quillory::BlockTexts(whole->records[2].changes[0].inserted), (std::vector<std::string>{"x", "y"}));

    // Starts one byte into the third record; a cut at three itself would leave two whole records
    // and nothing torn.
    for (std::size_t cut = three + 1; cut < bytes.size(); ++cut) {
        const auto journal = quillory::DecodeJournal(std::string_view(bytes).substr(0, cut));
        ASSERT_TRUE(journal) << cut;
        EXPECT_TRUE(journal->torn) << cut;
        EXPECT_EQ(journal->records.size(), 2u) << cut;
    }
    struct Spoilt {
        const char* name;
        std::size_t at;
        char byte;
    };
    // Offsets within the third record: kind at 0, size at 2, sum at 5, payload at the end. The
    // last entry spoils the second record instead.
    for (const Spoilt& spoilt : {Spoilt{"a payload byte", bytes.size() - 3, 'q'}, Spoilt{"the sum", three + 5, 'Z'},
                                 Spoilt{"the size", three + 2, '9'}, Spoilt{"the kind", three, 'Q'},
                                 Spoilt{"the end of the record before", three - 1, 'x'}}) {
        std::string copy = bytes;
        copy[spoilt.at] = spoilt.byte;
        const auto journal = quillory::DecodeJournal(copy);
        ASSERT_TRUE(journal) << spoilt.name;
        EXPECT_TRUE(journal->torn) << spoilt.name;
        // Fewer than three, not exactly two, since spoiling the end of the second record may cost
        // that one too.
        EXPECT_LT(journal->records.size(), 3u) << spoilt.name;
    }
    (void)two;
}

// Inserted blocks that repeat (a cleared or filled table) are written once a
// run and read back as every block; cut anywhere, the record is left out.
TEST(edit_journal, RepeatedBlocksAreRecordedOnceARun)
{
    const std::vector<TableDocument::CountedChange> changes = {
        Counted(1, 10000, std::vector<std::string>(10000, "\t\t\t")), Counted(20000, 3, {"x", "y", "y"}),
        Counted(5, 1, {"z"})};
    std::string bytes;
    AppendHeader(bytes, {"p", "", false, 7, 3});
    const std::size_t header = bytes.size();
    AppendEdit(bytes, changes);
    const std::size_t one = bytes.size();
    // The 10000 texts alone would take 30000 bytes if each were written; the whole record with its
    // three changes stays under 120.
    EXPECT_LT(one - header, 120u);
    // The same edit as changes that carry their removed blocks.
    AppendEdit(bytes, std::vector<TableDocument::Change>{{2, {"a", "b"}, {"", ""}}});

    const auto journal = quillory::DecodeJournal(bytes);
    ASSERT_TRUE(journal);
    EXPECT_FALSE(journal->torn);
    ASSERT_EQ(journal->records.size(), 2u);
    const std::vector<TableDocument::CountedChange>& read = journal->records[0].changes;
    EXPECT_EQ(journal->records[0].kind, JournalRecord::Kind::Edit);
    ASSERT_EQ(read.size(), changes.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].first, changes[i].first) << i;
        EXPECT_EQ(read[i].removed, changes[i].removed) << i;
        EXPECT_EQ(quillory::BlockTexts(read[i].inserted), quillory::BlockTexts(changes[i].inserted)) << i;
    }
    // A run is read back as one text for all its blocks.
    EXPECT_TRUE(read[0].inserted.front().SharesText(read[0].inserted.back()));
    ASSERT_EQ(journal->records[1].changes.size(), 1u);
    // This count comes from the two listed texts, "a" and "b", which the change as read back no
    // longer holds.
    EXPECT_EQ(journal->records[1].changes[0].removed, 2);
    EXPECT_EQ(quillory::BlockTexts(journal->records[1].changes[0].inserted), (std::vector<std::string>{"", ""}));

    for (std::size_t cut = header + 1; cut < bytes.size(); ++cut) {
        // A cut between the records leaves one whole record, not a torn one.
        if (cut == one)
            continue;
        const auto torn = quillory::DecodeJournal(std::string_view(bytes).substr(0, cut));
        ASSERT_TRUE(torn) << cut;
        EXPECT_TRUE(torn->torn) << cut;
        EXPECT_EQ(torn->records.size(), cut < one ? 0u : 1u) << cut;
    }
}

TEST(edit_journal, AHeaderThatDoesNotReadGivesNoJournal)
{
    std::string bytes;
    AppendHeader(bytes, {"p", "C5/", false, 1, 2});
    // Unlike a torn record, a header short of even its last byte gives nothing at all.
    for (std::size_t cut : {std::size_t(0), std::size_t(5), bytes.size() - 1})
        EXPECT_FALSE(quillory::DecodeJournal(std::string_view(bytes).substr(0, cut))) << cut;
    std::string other = bytes;
    other[0] = 'Q';
    EXPECT_FALSE(quillory::DecodeJournal(other));
    EXPECT_TRUE(quillory::DecodeJournal(bytes));
}

TEST(edit_journal, RecordsThatDoNotFitTheTableAreRefused)
{
    struct Case {
        const char* name;
        JournalRecord record;
    };
    auto record = [](JournalRecord::Kind kind, std::vector<TableDocument::CountedChange> changes, int index = 0) {
        JournalRecord made;
        made.kind = kind;
        made.changes = std::move(changes);
        made.index = index;
        made.text = "x";
        return made;
    };
    // The table's blocks run from 0 to 4, so 5 is the first index past the end.
    const JournalRecord past_end = record(JournalRecord::Kind::Edit, {Counted(5, 2, {"x"})});
    const JournalRecord nothing_removed = record(JournalRecord::Kind::Edit, {Counted(1, 0, {"x"})});
    const JournalRecord block_past_end = record(JournalRecord::Kind::Block, {}, 6);
    const JournalRecord undo = record(JournalRecord::Kind::Undo, {});
    const JournalRecord redo = record(JournalRecord::Kind::Redo, {});
    for (const Case& c : {Case{"rows past the end", past_end}, Case{"no row removed", nothing_removed},
                          Case{"a block past the end", block_past_end}, Case{"undo with nothing done", undo},
                          Case{"redo with nothing undone", redo}}) {
        TableDocument document;
        document.SetLines(kTable);
        const std::string before = document.Bytes();
        std::string error;
        EXPECT_EQ(quillory::ReplayJournal({c.record}, document, &error), -1) << c.name;
        EXPECT_EQ(error, "edit 1 of 1 does not fit the table") << c.name;
        // Nothing of a refused record may reach the table.
        EXPECT_EQ(document.Bytes(), before) << c.name;
    }
}

TEST(edit_journal, FingerprintTellsTablesApart)
{
    // Some of these differ in little: a final break ({"a"}, {"a", ""}), a break inside ({"ab"},
    // {"a", "b"}), the order of rows, and the case of the last of ten bytes.
    const std::vector<quillory::LineList> tables = {{},         {""},       {"a"},          {"a", ""},     {"ab"},
                                                    {"a", "b"}, {"b", "a"}, {"abcdefghij"}, {"abcdefghiJ"}};
    std::vector<std::uint64_t> seen;
    for (const quillory::LineList& lines : tables) {
        TableDocument document;
        document.SetLines(lines);
        EXPECT_EQ(quillory::TableSize(document), document.Bytes().size());
        seen.push_back(quillory::TableFingerprint(document));
    }
    for (std::size_t i = 0; i < seen.size(); ++i)
        for (std::size_t j = i + 1; j < seen.size(); ++j)
            EXPECT_NE(seen[i], seen[j]) << i << " " << j;
}

}  // namespace
