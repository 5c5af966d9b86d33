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

namespace ddf_test {

struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

// A temporary file holding the bytes, positioned at its start.
inline file_ptr file_with(std::string_view bytes)
{
    file_ptr f(std::tmpfile());
    if (f) {
        std::fwrite(bytes.data(), 1, bytes.size(), f.get());
        std::rewind(f.get());
    }
    return f;
}

// A fresh pooler for each test, released (report captured and dropped) after it.
class pooler_fixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(ddf::pooler_setup(), 0); }
    void TearDown() override
    {
        ddf::message_capture drop;
        ddf::capture_messages(&drop);
        ddf::pooler_report_and_release();
        ddf::capture_messages(nullptr);
    }
};

struct parse_outcome {
    int result;
    std::string out;
    std::string err;
};

// Clears the table and parses text, reading it block bytes at a time.
inline parse_outcome parse_text(std::string_view text, std::size_t block = ddf::scanner_block_size)
{
    ddf::clear_field_table();
    file_ptr f = file_with(text);
    ddf::scanner_start(f.get(), block);
    ddf::message_capture c;
    ddf::capture_messages(&c);
    int result = ddf::parse_definition();
    ddf::capture_messages(nullptr);
    ddf::scanner_finish();
    return {result, c.out, c.err};
}

inline const std::string syntax_error = "Bison parser error: syntax error.\n";

}  // namespace ddf_test
