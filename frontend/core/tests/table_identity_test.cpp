// The journal's identity of a table (fingerprint and size), worked out from
// the lines before the document has them, is the one the document gives.
#include <gtest/gtest.h>

#include <string>

#include "edit_journal.h"
#include "table_document.h"

namespace {

TEST(table_identity, OfTheLinesIsTheDocumentsOnceItHasThem)
{
    const quillory::LineList cases[] = {
        {},
        {""},
        {"id\tname"},
        {"id\tname", "1\tsword"},
        {"id\tname", "1\tsword", ""},  // an empty last line gets the block that ends the text
        {"id\tname", "", "2\t\xe4\xff", "", ""},
        {std::string(70000, 'x'), "y"},
    };
    for (const quillory::LineList& lines : cases) {
        SCOPED_TRACE(testing::PrintToString(lines).substr(0, 80));
        const quillory::TableIdentity identity = quillory::IdentityOfLines(lines);
        quillory::TableDocument document;
        document.SetLines(lines);
        EXPECT_EQ(identity.fingerprint, quillory::TableFingerprint(document));
        EXPECT_EQ(identity.size, quillory::TableSize(document));
        EXPECT_EQ(identity.size, document.Bytes().size());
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
