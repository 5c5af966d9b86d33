// The journal's identity of a table (fingerprint and size), worked out from
// the lines before the document has them, is the one the document gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "edit_journal.h"
#include "table_document.h"

namespace {

quillory::LineList ManyLines()
{
    quillory::LineList lines;
    for (int i = 0; i < 200; ++i)
        lines.push_back(std::to_string(i * 7919));
    return lines;
}

// Runs the works on threads of their own, all at once.
void RunOnThreads(const std::vector<std::function<void()>>& works)
{
    std::vector<std::thread> threads;
    for (const std::function<void()>& work : works)
        threads.emplace_back(work);
    for (std::thread& thread : threads)
        thread.join();
}

TEST(table_identity, OfTheLinesIsTheDocumentsOnceItHasThem)
{
    // The fingerprints journals already on disk hold: a change of the sum
    // would make them unrecoverable.
    struct Case {
        quillory::LineList lines;
        std::uint64_t fingerprint;
        std::uint64_t size;
    };
    const Case cases[] = {
        {{}, 0x5c766483354d8565ULL, 0},
        {{"id\tname", "1\tsword", ""},
         0x2d9b6147c628bcb6ULL,
         17},  // an empty last line gets the block that ends the text
        {{"id\tname", "", "2\t\xe4\xff", "", ""}, 0x0fde3d6a1f79f3e7ULL, 16},
        {{std::string(70000, 'x'), "y"}, 0x4c513670c69e1cc5ULL, 70002},
        {ManyLines(), 0x8eeec4db30640f59ULL, 0},  // rotations that wrap round a word several times
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.lines).substr(0, 80));
        quillory::TableDocument document;
        document.SetLines(c.lines);
        EXPECT_EQ(quillory::TableFingerprint(document), c.fingerprint);
        EXPECT_EQ(quillory::TableSize(document), document.Bytes().size());
        if (c.size != 0) {
            EXPECT_EQ(quillory::TableSize(document), c.size);
        }
        // In one piece or in ranges worked out at once, however many.
        for (std::size_t parts : {1u, 2u, 3u, 7u, 64u, 1000u}) {
            const quillory::TableIdentity identity = quillory::IdentityOfLines(c.lines, parts, RunOnThreads);
            EXPECT_EQ(identity.fingerprint, c.fingerprint) << parts << " parts";
            EXPECT_EQ(identity.size, quillory::TableSize(document)) << parts << " parts";
        }
    }
    // Tables that differ in a byte or only in an empty last line differ.
    EXPECT_NE(quillory::IdentityOfLines({"a", "b"}).fingerprint, quillory::IdentityOfLines({"a", "c"}).fingerprint);
    EXPECT_NE(quillory::IdentityOfLines({"a"}).fingerprint, quillory::IdentityOfLines({"a", ""}).fingerprint);
}

// A journal told the identity beforehand writes it into the header of the
// table that comes, and works it out itself for the one after.
TEST(table_identity, AJournalTakesTheExpectedIdentityOnce)
{
    quillory::TableDocument document;
    quillory::JournalWriter journal(document, "", {}, {});
    const quillory::LineList first = {"id\tname", "1\tsword", ""};
    journal.ExpectTable(quillory::IdentityOfLines(first));
    document.SetLines(first);
    EXPECT_EQ(journal.header().fingerprint, quillory::TableFingerprint(document));
    EXPECT_EQ(journal.header().size, quillory::TableSize(document));
    journal.ExpectTable({1, 2});  // a wrong one is taken as given: the caller's word
    document.SetLines({"x"});
    EXPECT_EQ(journal.header().fingerprint, 1u);
    document.SetLines({"id\tname", "2\tbow"});
    EXPECT_EQ(journal.header().fingerprint, quillory::TableFingerprint(document));
    EXPECT_EQ(journal.header().size, quillory::TableSize(document));
}

}  // namespace
