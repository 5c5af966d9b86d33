// Helpers for the definition-language tests: an in-memory FILE*, a pooler that
// lives for one test, and a parse of a definition text with its messages.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "ddf_parser.h"
#include "ddf_scanner.h"
#include "field_table.h"
#include "messages.h"
#include "pooler.h"
#include "run.h"
#include "scratch_dir.h"

namespace ddf_test {

struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

// A file holding the bytes, open for binary reading. The files live in one
// scratch directory for the whole test program (std::tmpfile is unreliable
// on some platforms when test programs run side by side).
inline file_ptr file_with(std::string_view bytes)
{
    static test_support::scratch_dir dir;
    static int serial = 0;
    std::string path = dir.file("input" + std::to_string(serial++) + ".ddf");
    if (!test_support::write_file(path, bytes))
        return nullptr;
    return file_ptr(std::fopen(path.c_str(), "rb"));
}

// A run of its own for each test, with a fresh pooler released (report
// captured and dropped) after it.
class pooler_fixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(ddf::pooler_setup(r), 0); }
    void TearDown() override
    {
        ddf::message_capture drop;
        ddf::capture_messages(r.messages, &drop);
        ddf::pooler_report_and_release(r);
        ddf::capture_messages(r.messages, nullptr);
    }

    std::unique_ptr<ddf::run> owned_run = std::make_unique<ddf::run>();
    ddf::run& r = *owned_run;
};

struct parse_outcome {
    int result;
    std::string out;
    std::string err;
};

// Clears the table and parses text, reading it block bytes at a time.
inline parse_outcome parse_text(ddf::run& r, std::string_view text, std::size_t block = ddf::scanner_block_size)
{
    ddf::clear_field_table(r.field_table);
    file_ptr f = file_with(text);
    ddf::scanner_state sc;
    ddf::scanner_start(r, sc, f.get(), block);
    ddf::message_capture c;
    ddf::capture_messages(r.messages, &c);
    int result = ddf::parse_definition(r, sc);
    ddf::capture_messages(r.messages, nullptr);
    ddf::scanner_finish(sc);
    return {result, c.out, c.err};
}

inline const std::string syntax_error = "Bison parser error: syntax error.\n";

}  // namespace ddf_test
