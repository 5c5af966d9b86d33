// The parser against an independent model of the grammar: data/lalr_cases.txt
// holds random and mutated definitions with the messages, result, number of
// tokens read and field count that a table-driven LALR(1) parser with default
// reductions gives (made by data/lalr_cases.py). This pins down which actions
// run before an error is seen and how far the input is read.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ddf_test_util.h"

namespace {

using namespace ddf;

struct corpus_case {
    std::string text;
    std::string trace;  // OUT/ERR lines, then "RESULT r READS n COUNT c"
};

std::vector<corpus_case> load_corpus()
{
    std::ifstream in(QUILLORY_SOURCE_DIR "/definition/tests/data/lalr_cases.txt", std::ios::binary);
    std::vector<corpus_case> cases;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("IN ", 0) == 0) {
            std::string text = line.substr(3);
            for (std::size_t at; (at = text.find("\\x80")) != std::string::npos;)
                text.replace(at, 4, "\x80");
            cases.push_back({text, ""});
        } else if (!cases.empty()) {
            cases.back().trace += line + "\n";
        }
    }
    return cases;
}

// Lines of captured text, each with its stream's tag.
std::string tagged(const std::string& text, const char* tag)
{
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        out += std::string(tag) + " " + text.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return out;
}

class lalr_corpus : public ddf_test::pooler_fixture {};

TEST_F(lalr_corpus, parser_matches_the_model)
{
    std::vector<corpus_case> cases = load_corpus();
    ASSERT_EQ(cases.size(), 400u);
    int mismatches = 0;
    for (const corpus_case& c : cases) {
        clear_field_table(r.field_table);
        ddf_test::file_ptr f = ddf_test::file_with(c.text);
        scanner_state sc;
        scanner_start(r, sc, f.get(), 7);
        message_capture cap;
        capture_messages(r.messages, &cap);
        int result = parse_definition(r, sc);
        capture_messages(r.messages, nullptr);
        std::size_t reads = scanner_tokens_read(sc);
        scanner_finish(sc);
        // A parse prints on one stream only: refusals on standard output,
        // syntax errors on standard error.
        std::string trace = tagged(cap.out, "OUT") + tagged(cap.err, "ERR") + "RESULT " + std::to_string(result) +
                            " READS " + std::to_string(reads) + " COUNT " + std::to_string(r.field_table.count) + "\n";
        EXPECT_EQ(trace, c.trace) << "definition: " << c.text;
        if (trace != c.trace && ++mismatches == 10)
            break;
    }
}

}  // namespace
