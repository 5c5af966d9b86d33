// Round trip through both built converters on random definitions and random
// records: qxdisasm turns a DAT file into a table and an exported definition,
// qxasm turns them back into the very same bytes, and qxdisasm of that result
// gives the same table. The records come from an encoder of this test's own,
// with the writer's choices, so the bytes to expect are known.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "converter_lines.h"
#include "run_program.h"
#include "scratch_dir.h"

namespace {

using test_support::program_result;
using test_support::read_file;
using test_support::run_program;
using test_support::scratch_dir;

constexpr int definitions_per_run = 120;       // random definitions tried
constexpr int max_fields = 10;                 // fields of one definition
constexpr int max_records = 12;                // records of one DAT file
constexpr std::uint32_t seed_base = 20250101;  // first seed; QX_ROUNDTRIP_SEED overrides

enum type : int { UINT, INT, UCHAR, CHAR, HEX, CHEX, FLOAT, UNICODE, ASCF, MTX, MAT, CNTR, type_count };

const char* const type_names[type_count] = {"UINT",  "INT",     "UCHAR", "CHAR", "HEX", "CHEX",
                                            "FLOAT", "UNICODE", "ASCF",  "MTX",  "MAT", "CNTR"};

bool is_enabling(int t)
{
    return t <= CHEX;
}

bool is_counting(int t)
{
    return t <= CHEX || t == CNTR;
}

bool is_8bit(int t)
{
    return t == UCHAR || t == CHAR || t == CHEX;
}

struct slot {
    int field;
    std::uint32_t value;
};

struct field {
    int t = UINT;
    std::string name;
    int fixed = 1;  // -1 when counted
    int cntby = -1;
    int soft = -1;  // written only for counted fields
    int softm = -1;
    int softt = -1;
    bool small = false;  // holds 0 to 4 only, so it can count or enable
    std::vector<std::vector<slot>> enbby;
};

struct definition {
    std::vector<field> fields;
    int reccnt = -1;  // OFF, or the number of records
};

class generator {
public:
    explicit generator(std::uint32_t seed) : rng_(seed) {}

    definition make_definition()
    {
        definition d;
        int n = 1 + pick(max_fields);
        for (int i = 0; i < n; ++i) {
            field f;
            f.t = pick(type_count);
            f.name = "f" + std::to_string(i);
            if (is_counting(f.t) && chance(40))
                f.small = true;
            std::vector<int> counters, enablers;
            for (int k = 0; k < i; ++k) {
                const field& e = d.fields[static_cast<std::size_t>(k)];
                if (e.small && is_counting(e.t))
                    counters.push_back(k);
                if (e.small && is_enabling(e.t))
                    enablers.push_back(k);
            }
            // Counters and enablers keep a fixed count, so their element 0
            // is read in every record in which they are present.
            if (!f.small && !counters.empty() && chance(35)) {
                f.fixed = -1;
                f.cntby = counters[static_cast<std::size_t>(pick(static_cast<int>(counters.size())))];
                if (chance(50))
                    f.soft = 1 + pick(4);
            } else if (!f.small && chance(25)) {
                f.fixed = 2 + pick(3);
            }
            if (f.t == MTX && chance(50)) {
                f.softm = 1 + pick(3);
                f.softt = 1 + pick(3);
            }
            if (f.t == MAT && chance(50))
                f.softm = 1 + pick(3);
            if (!enablers.empty() && chance(30)) {
                int lists = 1 + pick(2);
                for (int l = 0; l < lists; ++l) {
                    std::vector<slot> list;
                    int slots = 1 + pick(2);
                    for (int s = 0; s < slots; ++s) {
                        int e = enablers[static_cast<std::size_t>(pick(static_cast<int>(enablers.size())))];
                        std::uint32_t v = static_cast<std::uint32_t>(pick(3));
                        // Compared at the enabler's width: 258 meets a byte 2.
                        if (is_8bit(d.fields[static_cast<std::size_t>(e)].t) && chance(30))
                            v += 256;
                        list.push_back({e, v});
                    }
                    f.enbby.push_back(list);
                }
            }
            d.fields.push_back(f);
        }
        // A row that is one text cell is an empty line when the text is
        // empty, and the table reader drops empty lines: such a table does
        // not come back. Give it a second column.
        const field& only = d.fields.front();
        if (d.fields.size() == 1 && (only.t == UNICODE || only.t == ASCF) && only.fixed == 1) {
            field extra;
            extra.name = "f1";
            d.fields.push_back(extra);
        }
        return d;
    }

    int pick(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
    bool chance(int percent) { return pick(100) < percent; }
    std::uint32_t bits() { return static_cast<std::uint32_t>(rng_()); }

    // A number of the type; small fields hold 0 to 4.
    std::uint32_t number(const field& f)
    {
        if (f.small)
            return static_cast<std::uint32_t>(pick(5));
        switch (f.t) {
        case UCHAR:
        case CHAR:
        case CHEX:
            return bits() & 0xFF;
        case CNTR: {
            static const std::uint32_t tops[] = {64, 8192, 2097152};
            return bits() % tops[pick(3)];
        }
        case FLOAT:
            return float_bits();
        default: {
            static const std::uint32_t edges[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
            return chance(20) ? edges[pick(5)] : bits();
        }
        }
    }

    // Multiples of 1/64 within single precision's 24 bits (which "%.6f"
    // writes exactly), any other pattern but a NaN (which need more digits
    // below 16), signed zeros, infinities and the quiet NaNs that read back
    // as "nan" and "-nan".
    std::uint32_t float_bits()
    {
        int kind = pick(20);
        if (kind < 5) {
            std::uint32_t b = bits();
            return (b & 0x7F800000u) == 0x7F800000u ? b & 0xBFFFFFFFu : b;
        }
        if (kind < 9) {
            float v = static_cast<float>(static_cast<std::int32_t>(bits() % (1u << 25)) - (1 << 24)) / 64.0f;
            std::uint32_t b;
            std::memcpy(&b, &v, sizeof b);
            return b;
        }
        if (kind < 16) {
            std::uint32_t exponent = 144 + bits() % (254 - 144 + 1);
            return (bits() & 0x807FFFFFu) | (exponent << 23);
        }
        static const std::uint32_t specials[] = {0x00000000, 0x80000000, 0x7F800000,
                                                 0xFF800000, 0x7FC00000, 0xFFC00000};
        return specials[pick(6)];
    }

    // Bytes 1 to 255 but the three that the table uses for tab, LF and CR,
    // and, in UTF-16 texts, the no-break space (it comes back as a space).
    std::string text(bool wide)
    {
        int kind = pick(20);
        std::size_t length;
        if (kind < 4)
            length = 0;
        else if (kind < 16)
            length = 1 + static_cast<std::size_t>(pick(20));
        else if (kind < 19 || wide)
            length = static_cast<std::size_t>(pick(512));
        else
            length = static_cast<std::size_t>(pick(4000));
        std::string s;
        while (s.size() < length) {
            int b = 1 + pick(255);
            if (b == 171 || b == 172 || b == 187 || (wide && b == 160))
                continue;
            s.push_back(static_cast<char>(b));
        }
        return s;
    }

private:
    std::mt19937 rng_;
};

std::string ddf_text(const definition& d)
{
    std::string s;
    if (d.reccnt > 0)
        s += "RECCNT = " + std::to_string(d.reccnt) + ";\n";
    s += "{\n";
    for (const field& f : d.fields) {
        s += "\t" + std::string(type_names[f.t]) + " " + f.name;
        if (f.cntby >= 0)
            s += "[" + d.fields[static_cast<std::size_t>(f.cntby)].name + "]";
        else if (f.fixed > 1)
            s += "[" + std::to_string(f.fixed) + "]";
        s += ";\n";
        if (f.soft > 0)
            s += "\t\tSOFT = " + std::to_string(f.soft) + ";\n";
        if (f.softm > 0)
            s += "\t\tSOFTM = " + std::to_string(f.softm) + ";\n";
        if (f.softt > 0)
            s += "\t\tSOFTT = " + std::to_string(f.softt) + ";\n";
        for (const std::vector<slot>& list : f.enbby) {
            s += "\t\tENBBY = [";
            for (std::size_t k = 0; k < list.size(); ++k) {
                if (k > 0)
                    s += ", ";
                s += "(" + d.fields[static_cast<std::size_t>(list[k].field)].name + ", " +
                     std::to_string(list[k].value) + ")";
            }
            s += "];\n";
        }
    }
    s += "}\n";
    return s;
}

// The writer's encodings: little-endian numbers, shortest compact integers,
// 8-bit ASCF texts with their NUL, UTF-16 texts without one.
void put32(std::string& out, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<char>(v >> (8 * k)));
}

void put_compact(std::string& out, std::uint32_t v)
{
    if (v < 64) {
        out.push_back(static_cast<char>(v));
    } else if (v < 8192) {
        out.push_back(static_cast<char>(64 + v % 64));
        out.push_back(static_cast<char>(v / 64));
    } else {
        out.push_back(static_cast<char>(64 + v % 64));
        out.push_back(static_cast<char>(128 + (v / 64) % 128));
        out.push_back(static_cast<char>(v / 8192));
    }
}

void put_unicode(std::string& out, const std::string& text)
{
    put32(out, static_cast<std::uint32_t>(2 * text.size()));
    for (char c : text) {
        out.push_back(c);
        out.push_back('\0');
    }
}

void put_ascf(std::string& out, const std::string& text)
{
    if (text.empty()) {
        out.push_back('\0');
        return;
    }
    put_compact(out, static_cast<std::uint32_t>(text.size() + 1));
    out += text;
    out.push_back('\0');
}

// Random records of the definition as DAT bytes. Element 0 of every field is
// remembered across records, as the converters' value stores do, since
// enabling and counting look at it even where its field was left out.
std::string make_dat(const definition& d, generator& g, int records)
{
    std::vector<std::uint32_t> first(d.fields.size(), 0);
    std::string out;
    if (d.reccnt < 0)
        put32(out, static_cast<std::uint32_t>(records));
    for (int r = 0; r < records; ++r) {
        for (std::size_t i = 0; i < d.fields.size(); ++i) {
            const field& f = d.fields[i];
            bool enabled = f.enbby.empty();
            for (const std::vector<slot>& list : f.enbby) {
                bool met = true;
                for (const slot& s : list) {
                    bool narrow = is_8bit(d.fields[static_cast<std::size_t>(s.field)].t);
                    std::uint32_t have = first[static_cast<std::size_t>(s.field)];
                    met = met && (narrow ? (have & 0xFF) == (s.value & 0xFF) : have == s.value);
                }
                enabled = enabled || met;
            }
            if (!enabled)
                continue;
            int n = f.cntby >= 0 ? static_cast<int>(first[static_cast<std::size_t>(f.cntby)]) : f.fixed;
            for (int j = 0; j < n; ++j) {
                switch (f.t) {
                case UINT:
                case INT:
                case HEX:
                case FLOAT: {
                    std::uint32_t v = g.number(f);
                    put32(out, v);
                    if (j == 0)
                        first[i] = v;
                    break;
                }
                case UCHAR:
                case CHAR:
                case CHEX: {
                    std::uint32_t v = g.number(f);
                    out.push_back(static_cast<char>(v));
                    if (j == 0)
                        first[i] = v;
                    break;
                }
                case CNTR: {
                    std::uint32_t v = g.number(f);
                    put_compact(out, v);
                    if (j == 0)
                        first[i] = v;
                    break;
                }
                case UNICODE:
                    put_unicode(out, g.text(true));
                    break;
                case ASCF:
                    put_ascf(out, g.text(false));
                    break;
                case MTX:
                    for (int list = 0; list < 2; ++list) {
                        int count = g.pick(4);
                        put32(out, static_cast<std::uint32_t>(count));
                        for (int k = 0; k < count; ++k)
                            put_unicode(out, g.text(true));
                    }
                    break;
                case MAT: {
                    int count = g.pick(4);
                    put32(out, static_cast<std::uint32_t>(count));
                    for (int k = 0; k < 2 * count; ++k)
                        put32(out, g.bits());
                    break;
                }
                default:
                    break;
                }
            }
        }
    }
    out += test_support::dat_trailer;
    return out;
}

// Offset of the first byte in which two files differ, for the failure text.
std::string first_difference(const std::string& a, const std::string& b)
{
    std::size_t k = 0;
    while (k < a.size() && k < b.size() && a[k] == b[k])
        ++k;
    return "sizes " + std::to_string(a.size()) + " / " + std::to_string(b.size()) + ", first difference at byte " +
           std::to_string(k);
}

// Runs one seed; returns an empty string when the round trip holds, else what
// went wrong.
std::string round_trip(std::uint32_t seed)
{
    generator g(seed);
    definition d = g.make_definition();
    int records = g.pick(max_records + 1);
    if (g.chance(20)) {
        records = 1 + records;
        d.reccnt = records;
    }
    bool quiet = g.chance(25);
    scratch_dir dir;
    std::string ddf = dir.write("def.ddf", ddf_text(d));
    std::string dat = make_dat(d, g, records);
    std::string in_dat = dir.write("in.dat", dat);
    std::string table = dir.file("table.txt");
    std::string exported = dir.file("export.ddf");
    std::string out_dat = dir.file("out.dat");
    std::string table2 = dir.file("table2.txt");
    std::string context =
        "\ndefinition:\n" + ddf_text(d) + "records: " + std::to_string(records) + (quiet ? ", -q" : "") + "\n";

    std::vector<std::string> args = {"-d", ddf, "-e", exported, in_dat, table};
    if (quiet)
        args.push_back("-q");
    program_result r = run_program(test_support::qxdisasm_path(), args);
    if (r.exit_code != 0)
        return "qxdisasm failed:\n" + r.out + r.err + context;
    // The exported definition carries the column counts the data needed.
    r = run_program(test_support::qxasm_path(), {"-d", exported, table, out_dat});
    if (r.exit_code != 0)
        return "qxasm failed:\n" + r.out + r.err + context + "export:\n" + read_file(exported).value_or("");
    std::string back = read_file(out_dat).value_or("");
    if (back != dat)
        return "qxasm wrote other bytes (" + first_difference(dat, back) + ")" + context;
    args = {"-d", ddf, out_dat, table2};
    if (quiet)
        args.push_back("-q");
    r = run_program(test_support::qxdisasm_path(), args);
    if (r.exit_code != 0)
        return "qxdisasm of the result failed:\n" + r.out + r.err + context;
    if (read_file(table) != read_file(table2))
        return "the second table differs from the first" + context;
    return {};
}

TEST(roundtrip, random_definitions_and_records_come_back_byte_for_byte)
{
    std::uint32_t first = seed_base;
    int count = definitions_per_run;
    if (const char* forced = std::getenv("QX_ROUNDTRIP_SEED")) {
        first = static_cast<std::uint32_t>(std::strtoul(forced, nullptr, 10));
        count = 1;
    }
    for (int k = 0; k < count; ++k) {
        std::uint32_t seed = first + static_cast<std::uint32_t>(k);
        std::string problem = round_trip(seed);
        ASSERT_EQ(problem, "") << "failing seed " << seed << " (rerun with QX_ROUNDTRIP_SEED=" << seed << ")";
    }
}

}  // namespace
