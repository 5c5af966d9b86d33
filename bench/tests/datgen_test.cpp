// Self-test of the benchmark data generator: the element encoders against
// known bytes, the files of every profile against the verifier, determinism
// and size, and the verifier's own power to reject broken files.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <string>
#include <vector>

#include "dat_encoding.h"
#include "dat_file.h"
#include "dat_verify.h"
#include "profiles.h"

namespace {

using bytes = std::vector<std::uint8_t>;

// An unknown name is recorded as a failure, and the caller gets an empty schema instead of a
// dereferenced empty optional.
datgen::schema profile(const char* name)
{
    auto s = datgen::make_schema(name);
    EXPECT_TRUE(s.has_value()) << name;
    return s ? *s : datgen::schema{};
}

TEST(compact_integer, writer_uses_the_shortest_form)
{
    // The first byte holds the flag in bit 7, a continuation mark in bit 6 and six value bits; the
    // second holds a mark and seven bits; the third holds eight bits. So 45 82 01 is 5 + (2 << 6)
    // + (1 << 13) = 8325. The cases sit on both sides of each change of length, 63/64 and
    // 8191/8192, and end at 2097151, the largest value that 21 bits hold.
    const struct {
        std::uint32_t value;
        bool flag;
        bytes expected;
    } cases[] = {
        {0, false, {0x00}},
        {5, false, {0x05}},
        {5, true, {0x85}},
        {63, false, {0x3F}},
        {64, false, {0x40, 0x01}},
        {133, false, {0x45, 0x02}},
        {200, false, {0x48, 0x03}},
        {8191, false, {0x7F, 0x7F}},
        {8192, false, {0x40, 0x80, 0x01}},
        {8325, false, {0x45, 0x82, 0x01}},
        {65536, false, {0x40, 0x80, 0x08}},
        {2097151, false, {0x7F, 0xFF, 0xFF}},
        {2097151, true, {0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        datgen::byte_out out;
        out.compact(c.value, c.flag);
        EXPECT_EQ(out.bytes(), c.expected) << c.value;
    }
}

TEST(compact_integer, reader_accepts_every_form_and_stops_at_the_end)
{
    // Input that ends inside a value must give -1 and leave pos where it was, so consumed is 0 in
    // those cases. A longer form than needed is still read: 40 00 is 0 in two bytes.
    const struct {
        bytes input;
        std::int32_t value;
        bool flag;
        std::size_t consumed;
    } cases[] = {
        {{0x05}, 5, false, 1},
        {{0x85}, 5, true, 1},
        {{0x45, 0x02}, 133, false, 2},
        {{0x45, 0x82, 0x01}, 8325, false, 3},
        {{0x7F, 0xFF, 0xFF}, 2097151, false, 3},
        {{0x40, 0x00}, 0, false, 2},              // a longer form than needed
        {{0x41, 0x80, 0x00, 0x99}, 1, false, 3},  // never a fourth byte
        {{0x45}, -1, false, 0},                   // ends inside the value
        {{0x45, 0x82}, -1, false, 0},
        {{}, -1, false, 0},
    };
    for (const auto& c : cases) {
        std::size_t pos = 0;
        bool flag = false;
        EXPECT_EQ(datgen::read_compact(c.input, pos, &flag), c.value);
        EXPECT_EQ(pos, c.consumed);
        // The flag is compared for successful reads alone; a failed read makes no promise about
        // it.
        if (c.value >= 0) {
            EXPECT_EQ(flag, c.flag);
        }
    }
}

TEST(compact_integer, every_value_reads_back)
{
    for (std::uint32_t v = 0; v <= datgen::compact_max; ++v) {
        datgen::byte_out out;
        out.compact(v);
        std::size_t pos = 0;
        // ASSERT stops at the first bad value, where EXPECT could print a message for each of a
        // very large number of values.
        ASSERT_EQ(datgen::read_compact(out.bytes(), pos), static_cast<std::int32_t>(v));
        // The reader must take exactly the bytes written, or the next field of a record would be
        // read from the wrong place.
        ASSERT_EQ(pos, out.size());
    }
}

TEST(string_encoding, matches_the_writer_forms)
{
    const std::vector<std::uint16_t> ab = {'A', 'b'};
    const std::vector<std::uint16_t> abc = {'a', 'b', 'c'};
    const std::vector<std::uint16_t> none;
    // The ASCF length counts the closing NUL, so "abc" has length 4, while an empty text is a lone
    // 0 with no NUL after it. The UTF-16 form sets the flag bit, giving 0x84, and ends in a
    // two-byte NUL. The unicode form has a four-byte length in bytes, 4 for "Ab", and no NUL.
    const struct {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing. Cases that
        // ignore the units point at the empty vector, so the pointer can be dereferenced for each
        // case.
        void (*write)(datgen::byte_out&, const std::vector<std::uint16_t>&);
        const std::vector<std::uint16_t>* units;
        bytes expected;
    } cases[] = {
        {"ascf8 abc", [](datgen::byte_out& o, const auto&) { o.ascf8("abc"); }, &none, {0x04, 'a', 'b', 'c', 0x00}},
        {"ascf8 empty", [](datgen::byte_out& o, const auto&) { o.ascf8(""); }, &none, {0x00}},
        {"ascf8 byte 233", [](datgen::byte_out& o, const auto&) { o.ascf8("\xE9"); }, &none, {0x02, 0xE9, 0x00}},
        {"ascf16 abc",
         [](datgen::byte_out& o, const auto& u) { o.ascf16(u); },
         &abc,
         {0x84, 'a', 0, 'b', 0, 'c', 0, 0, 0}},
        {"unicode Ab", [](datgen::byte_out& o, const auto& u) { o.unicode(u); }, &ab, {4, 0, 0, 0, 'A', 0, 'b', 0}},
        {"unicode empty", [](datgen::byte_out& o, const auto& u) { o.unicode(u); }, &none, {0, 0, 0, 0}},
        {"int -3",
         [](datgen::byte_out& o, const auto&) { o.u32(static_cast<std::uint32_t>(-3)); },
         &none,
         {0xFD, 0xFF, 0xFF, 0xFF}},
        {"float 1.5", [](datgen::byte_out& o, const auto&) { o.f32(1.5f); }, &none, {0x00, 0x00, 0xC0, 0x3F}},
    };
    for (const auto& c : cases) {
        datgen::byte_out out;
        c.write(out, *c.units);
        EXPECT_EQ(out.bytes(), c.expected) << c.what;
    }
}

TEST(string_encoding, long_ascf_length_counts_the_nul)
{
    datgen::byte_out out;
    // 63 characters and the NUL make 64, which no longer fits six bits: the low six are 0 with the
    // continuation mark, 0x40, and the next byte is 1.
    out.ascf8(std::string(63, 'x'));  // length 64 needs the two-byte form
    // Must be fatal, since the lines below index the first two bytes.
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out.bytes()[0], 0x40);
    EXPECT_EQ(out.bytes()[1], 0x01);
    EXPECT_EQ(out.size(), 2u + 63u + 1u);
    EXPECT_EQ(out.bytes().back(), 0x00);
}

// Inclusive bounds for the average record size of a profile, without the count word and the
// trailer.
struct profile_case {
    const char* name;
    double min_record_bytes;
    double max_record_bytes;
};

// The numeric bounds are equal because its records have one size: 64 fields of four bytes make
// 256.
constexpr profile_case profile_cases[] = {
    {"item", 450, 550},
    {"numeric", 256, 256},
    {"strings", 1200, 1400},
};

TEST(profiles, files_are_valid_and_near_their_record_size)
{
    for (const auto& pc : profile_cases) {
        const datgen::schema s = profile(pc.name);
        for (std::uint64_t seed : {1ull, 2ull, 77ull}) {
            const std::uint64_t target = 2'000'000;
            const bytes file = datgen::make_dat(s, target, seed);
            const datgen::verify_result r = datgen::verify_dat(s, file);
            ASSERT_TRUE(r.ok) << pc.name << " seed " << seed << ": " << r.error;
            EXPECT_LE(file.size(), target) << pc.name;
            // Together with the check above, this pins the size from both sides: the file stays
            // within the target, yet one more record of the longest size, with a trailer's length
            // added, would go past it.
            EXPECT_GT(file.size() + r.longest_record + sizeof datgen::trailer, target) << pc.name;
            // Takes off the four-byte record count at the start and the trailer at the end, so
            // that record bytes alone are averaged.
            const double average = static_cast<double>(file.size() - 4 - sizeof datgen::trailer) / r.records;
            EXPECT_GE(average, pc.min_record_bytes) << pc.name;
            EXPECT_LE(average, pc.max_record_bytes) << pc.name;
        }
    }
}

TEST(profiles, field_counts)
{
    const struct {
        const char* name;
        std::size_t min_fields, max_fields;
    } cases[] = {{"item", 45, 55}, {"numeric", 64, 64}, {"strings", 5, 20}};
    for (const auto& c : cases) {
        const datgen::schema s = profile(c.name);
        EXPECT_GE(s.fields.size(), c.min_fields) << c.name;
        EXPECT_LE(s.fields.size(), c.max_fields) << c.name;
    }
    // The loop binds to a member of the temporary schema, which keeps the whole temporary alive
    // until the loop ends. A function returning a reference into it would not.
    for (const auto& f : profile("numeric").fields)
        EXPECT_TRUE(f.type == datgen::ftype::UINT || f.type == datgen::ftype::INT || f.type == datgen::ftype::FLOAT)
            << f.name;
}

TEST(profiles, item_file_exercises_every_variable_shape)
{
    const datgen::schema s = profile("item");
    // The checks below want the exact extremes, such as gems with 0 and with 8 elements, so the
    // file must have enough records for both to turn up. A smaller target or another seed can miss
    // one.
    const bytes file = datgen::make_dat(s, 1'000'000, 5);
    const datgen::verify_result r = datgen::verify_dat(s, file);
    ASSERT_TRUE(r.ok) << r.error;
    // Counts are elements per record, and inner counts are the sizes inside an MTX or MAT. model
    // must show both 1 and 2 inside, and materials must reach 0 as well as 4.
    const struct {
        const char* field;
        std::int64_t min_count, max_count;
        std::int64_t min_inner, max_inner;  // -1: not checked
        bool sometimes_disabled;
    } cases[] = {
        {"gems", 0, 8, -1, -1, false},    {"bonus", 1, 1, -1, -1, true},  {"model", 1, 1, 1, 2, false},
        {"materials", 1, 1, 0, 4, false}, {"stats", 4, 4, -1, -1, false},
    };
    for (const auto& c : cases) {
        std::size_t i = 0;
        while (i < s.fields.size() && s.fields[i].name != c.field)
            ++i;
        // Stops on a misspelt or renamed field before i is used as an index. The coverage entries
        // follow the order of the schema's fields.
        ASSERT_LT(i, s.fields.size()) << c.field;
        const auto& cov = r.coverage[i];
        EXPECT_EQ(cov.min_count, c.min_count) << c.field;
        EXPECT_EQ(cov.max_count, c.max_count) << c.field;
        if (c.min_inner >= 0) {
            EXPECT_EQ(cov.min_inner, c.min_inner) << c.field;
            EXPECT_EQ(cov.max_inner, c.max_inner) << c.field;
        }
        EXPECT_EQ(cov.disabled > 0, c.sometimes_disabled) << c.field;
        // With the check above, bonus must be disabled in some records but not in all of them. The
        // other fields listed must not be disabled in any.
        if (c.sometimes_disabled) {
            EXPECT_LT(cov.disabled, r.records) << c.field;
        }
    }
}

TEST(generation, same_seed_same_bytes_and_smaller_files_are_prefixes)
{
    for (const auto& pc : profile_cases) {
        const datgen::schema s = profile(pc.name);
        const bytes a = datgen::make_dat(s, 300'000, 9);
        const bytes b = datgen::make_dat(s, 300'000, 9);
        const bytes other_seed = datgen::make_dat(s, 300'000, 10);
        const bytes larger = datgen::make_dat(s, 600'000, 9);
        EXPECT_EQ(a, b) << pc.name;
        // Guards against a generator that ignores its seed, which would still pass the equality
        // check above.
        EXPECT_NE(a, other_seed) << pc.name;
        // std::equal gets no end for the second range, so the larger file has to be long enough
        // for it.
        ASSERT_GT(larger.size(), a.size());
        const std::size_t records_end = a.size() - sizeof datgen::trailer;
        // Starts after the four-byte count, which differs between files with different numbers of
        // records, and stops before the trailer, where the larger file goes on with more records.
        EXPECT_TRUE(std::equal(a.begin() + 4, a.begin() + records_end, larger.begin() + 4)) << pc.name;
    }
}

TEST(generation, streamed_file_equals_the_one_in_memory)
{
    for (const auto& pc : profile_cases) {
        const datgen::schema s = profile(pc.name);
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        const datgen::dat_summary summary = datgen::write_dat_file(s, 200'000, 3, f);
        bytes streamed(summary.bytes);
        // A stream must be repositioned between writing and reading; this also goes back to the
        // first byte.
        std::rewind(f);
        ASSERT_EQ(std::fread(streamed.data(), 1, streamed.size(), f), streamed.size());
        std::fclose(f);
        EXPECT_EQ(streamed, datgen::make_dat(s, 200'000, 3)) << pc.name;
    }
}

TEST(generation, tiny_target_still_gives_one_record)
{
    const datgen::schema s = profile("item");
    // One byte is too small for a record, so the limit tested in the profile test gives way here:
    // a file has at least one record.
    const bytes file = datgen::make_dat(s, 1, 1);
    const datgen::verify_result r = datgen::verify_dat(s, file);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.records, 1u);
}

TEST(definition_text, carries_what_the_assembler_needs_and_nothing_else)
{
    const datgen::schema item = profile("item");
    const std::string ddf = datgen::ddf_text(item);
    // The fragments match white space exactly: a field line is indented by one tab and its
    // settings by two.
    const char* const present[] = {
        "RECCNT = OFF;\n",
        "\tUINT gems[gem_count];\n\t\tSOFT = 8;\n",
        "\tUINT bonus;\n\t\tENBBY = [(kind, 2)];\n",
        "\tMTX model;\n\t\tSOFTM = 2;\n\t\tSOFTT = 2;\n",
        "\tMAT materials;\n\t\tSOFTM = 4;\n",
        "\tINT stats[4];\n",
        "\tFLOAT resist[4];\n",
    };
    for (const char* text : present)
        EXPECT_NE(ddf.find(text), std::string::npos) << text;
    for (const auto& pc : profile_cases) {
        const std::string text = datgen::ddf_text(profile(pc.name));
        // These are plain substring searches, so a field name containing one of the words, such as
        // ORD, would fail the test too.
        for (const char* absent : {"ORD", "SKIPIF", "FS", "HEADER", "_OUT"})
            EXPECT_EQ(text.find(absent), std::string::npos) << pc.name << ": " << absent;
        EXPECT_EQ(text.substr(text.size() - 2), "}\n") << pc.name;
    }
    // The item profile has at most 55 fields but 76 columns, because some fields take more than
    // one. In the numeric profile each field is one column.
    EXPECT_EQ(datgen::column_count(item), 76);
    EXPECT_EQ(datgen::column_count(profile("numeric")), 64);
}

// Offsets in the first record of an item file: count word, version, id, then
// the ASCF name (a one-byte length for names below 63 characters).
constexpr std::size_t item_name_length_at = 4 + 4 + 4;
// First record of a numeric file: count word, id, u0, i0, then the FLOAT f0.
constexpr std::size_t numeric_f0_at = 4 + 4 + 4 + 4;

TEST(verifier, rejects_broken_files)
{
    const datgen::schema item = profile("item");
    const datgen::schema numeric = profile("numeric");
    const bytes item_file = datgen::make_dat(item, 50'000, 4);
    const bytes numeric_file = datgen::make_dat(numeric, 50'000, 4);
    // Below 64 both the flag and the continuation bit are clear, so the length is a single byte at
    // offset 12. With length 4 the text is at 13 to 15 and its NUL at 12 + 4 = 16, which is how
    // the NUL case finds it.
    ASSERT_LT(item_file[item_name_length_at], 64);  // the offsets below rely on it
    // Each case damages one thing and names a piece of the message it must cause. The two count
    // cases show why: with one record too many counted, the verifier runs out of input, and with
    // one too few, it meets a record where the trailer should be.
    const struct {
        const char* what;
        const datgen::schema* s;
        const bytes* file;
        void (*mutate)(bytes&);
        const char* expected;
    } cases[] = {
        {"trailer cut", &item, &item_file, [](bytes& f) { f.pop_back(); }, "trailer"},
        {"byte after trailer", &item, &item_file, [](bytes& f) { f.push_back(0); }, "trailer"},
        {"trailer altered", &numeric, &numeric_file, [](bytes& f) { f[f.size() - 2] ^= 0x20; }, "trailer"},
        {"one record more counted", &item, &item_file, [](bytes& f) { ++f[0]; }, "input ends"},
        {"one record less counted", &numeric, &numeric_file, [](bytes& f) { --f[0]; }, "trailer"},
        {"UTF-16 flag on an 8-bit text", &item, &item_file, [](bytes& f) { f[item_name_length_at] |= 0x80; }, "UTF-16"},
        {"swapped stand-in byte 187", &item, &item_file, [](bytes& f) { f[item_name_length_at + 1] = 187; }, "outside"},
        {"tab in a text", &item, &item_file, [](bytes& f) { f[item_name_length_at + 1] = 9; }, "outside"},
        {"NUL missing", &item, &item_file, [](bytes& f) { f[item_name_length_at + f[item_name_length_at]] = 'x'; },
         "NUL"},
        {"float below six decimals", &numeric, &numeric_file,
         [](bytes& f) {
             const auto bits = std::bit_cast<std::uint32_t>(1.0e-7f);  // shown as 0.000000
             // Writes the float low byte first, in the order the file keeps it.
             for (int k = 0; k < 4; ++k)
                 f[numeric_f0_at + k] = static_cast<std::uint8_t>(bits >> (8 * k));
         },
         "six decimals"},
        {"infinite float", &numeric, &numeric_file,
         [](bytes& f) {
             // The four bytes become 00 00 80 7F, which is 0x7F800000: all exponent bits set and a
             // zero mantissa, or positive infinity.
             f[numeric_f0_at + 2] = 0x80;
             f[numeric_f0_at + 3] = 0x7F;
             f[numeric_f0_at + 0] = f[numeric_f0_at + 1] = 0;
         },
         "non-finite"},
        {"empty file", &item, &item_file, [](bytes& f) { f.clear(); }, "no record count"},
    };
    for (const auto& c : cases) {
        // Works on a copy, so each case starts from the intact file and damage does not add up.
        bytes broken = *c.file;
        c.mutate(broken);
        const datgen::verify_result r = datgen::verify_dat(*c.s, broken);
        EXPECT_FALSE(r.ok) << c.what;
        // Failing is not enough: the message must fit the damage, or a file rejected for some
        // other reason would pass the test.
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.what << ": " << r.error;
    }
}

}  // namespace
