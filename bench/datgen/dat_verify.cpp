// DAT verifier (see dat_verify.h). Reads through a bounds-checked cursor; the
// first problem ends the walk with a message naming the record and field.
#include "dat_verify.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dat_encoding.h"
#include "text_gen.h"

namespace datgen {

namespace {

// pos_ only moves past bytes that were checked to exist, so it never exceeds the size and the
// subtraction in has() cannot wrap. A failed read leaves pos_ where it was. Callers that ignore a
// read's result have checked has() for the whole run first.
class cursor {
public:
    explicit cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool has(std::size_t n) const { return n <= bytes_.size() - pos_; }
    std::size_t pos() const { return pos_; }
    std::span<const std::uint8_t> rest() const { return bytes_.subspan(pos_); }

    bool u8(std::uint8_t& v)
    {
        if (!has(1))
            return false;
        v = bytes_[pos_++];
        return true;
    }
    bool u16(std::uint16_t& v)
    {
        if (!has(2))
            return false;
        v = static_cast<std::uint16_t>(bytes_[pos_] | bytes_[pos_ + 1] << 8);
        pos_ += 2;
        return true;
    }
    bool u32(std::uint32_t& v)
    {
        if (!has(4))
            return false;
        v = 0;
        for (int k = 3; k >= 0; --k)
            v = v << 8 | bytes_[pos_ + k];
        pos_ += 4;
        return true;
    }
    bool compact(std::int32_t& v, bool& flag, int& length)
    {
        v = read_compact(bytes_, pos_, &flag, &length);
        return v >= 0;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

// Same limits as byte_out::compact. The encoding also allows padded forms: 45 00 decodes to 5 in
// two bytes, and comparing the length read with the 1 returned here shows it.
int shortest_compact_length(std::int32_t v)
{
    return v < 64 ? 1 : (v < 8192 ? 2 : 3);
}

// One walk over the file. run() reads the count and calls record() for each record, which hands
// the elements to element(). Every failed check goes through fail(), whose false is passed up
// unchanged, so no reading follows the first error. An object serves one walk, as in_ and result_
// are not reset.
class walker {
public:
    walker(const schema& s, std::span<const std::uint8_t> file) : schema_(s), in_(file), first_(s.fields.size(), 0)
    {
        // Sized once and never again, so the coverage_ pointer that record() takes into it stays
        // valid.
        result_.coverage.resize(s.fields.size());
    }

    verify_result run();

private:
    bool fail(const std::string& what);
    bool enabled(const field_desc& f) const;
    bool record();
    bool element(const field_desc& f, std::int64_t* first);
    bool utf16_text(const field_desc& f, const value_gen& gen, std::uint32_t byte_length);
    bool number32(const field_desc& f, std::int64_t* first);
    void note_inner(std::int64_t n);

    const schema& schema_;
    cursor in_;
    // First element of each field, by field index, for the counter and ENBBY tests of later
    // fields. Numbers, bytes and compact integers set it, zero-extended; strings, MTX and MAT do
    // not.
    std::vector<std::int64_t> first_;
    verify_result result_;
    std::uint32_t record_ = 0;
    // Null outside a field, which makes fail() leave the field name out.
    const field_desc* field_ = nullptr;
    field_coverage* coverage_ = nullptr;
};

void walker::note_inner(std::int64_t n)
{
    coverage_->min_inner = std::min(coverage_->min_inner, n);
    coverage_->max_inner = std::max(coverage_->max_inner, n);
}

// The offset is where the cursor stands now: a check made after a read reports the position behind
// the value.
bool walker::fail(const std::string& what)
{
    result_.ok = false;
    result_.error = "record " + std::to_string(record_) + (field_ ? ", field '" + field_->name + "'" : "") +
                    " (offset " + std::to_string(in_.pos()) + "): " + what;
    return false;
}

bool walker::number32(const field_desc& f, std::int64_t* first)
{
    std::uint32_t v;
    if (!in_.u32(v))
        return fail("input ends inside a number");
    if (f.type == ftype::FLOAT) {
        const float x = std::bit_cast<float>(v);
        if (!std::isfinite(x))
            return fail("non-finite float");
        if (schema_.round_trip) {
            char text[64];  // "%.6f" of a float below 2^24 needs at most 32 bytes
            // Fits for every finite float: FLT_MAX takes 39 digits, the point, six decimals, a
            // sign and the NUL, 48 bytes.
            std::snprintf(text, sizeof text, "%.6f", static_cast<double>(x));
            const float back = static_cast<float>(std::strtod(text, nullptr));
            // Bits are compared, so the test is exact: 0.1f prints as 0.100000 and comes back,
            // 1e-7f prints as 0.000000 and is refused.
            if (std::bit_cast<std::uint32_t>(back) != v)
                return fail(std::string("float does not survive six decimals: ") + text);
        }
    }
    if (first)
        *first = v;
    return true;
}

bool walker::utf16_text(const field_desc& f, const value_gen& gen, std::uint32_t byte_length)
{
    (void)f;
    if (byte_length % 2 != 0)
        return fail("odd UNICODE byte length");
    if (byte_length / 2 > max_unicode_chars)
        return fail("UNICODE text longer than the assembler takes back");
    // One check for the whole text lets the loop ignore what u16 returns.
    if (!in_.has(byte_length))
        return fail("input ends inside a UNICODE text");
    for (std::uint32_t k = 0; k < byte_length / 2; ++k) {
        std::uint16_t unit = 0;
        in_.u16(unit);
        if (!unit_allowed(gen.cs, unit))
            return fail("character " + std::to_string(unit) + " outside the field's set");
    }
    result_.string_bytes += byte_length;
    return true;
}

bool walker::element(const field_desc& f, std::int64_t* first)
{
    switch (f.type) {
    case ftype::UINT:
    case ftype::INT:
    case ftype::HEX:
    case ftype::FLOAT:
        return number32(f, first);
    case ftype::UCHAR:
    case ftype::CHAR:
    case ftype::CHEX: {
        std::uint8_t v;
        if (!in_.u8(v))
            return fail("input ends inside a byte");
        if (first)
            *first = v;
        return true;
    }
    case ftype::CNTR: {
        std::int32_t v;
        bool flag;
        int length;
        if (!in_.compact(v, flag, length))
            return fail("input ends inside a compact integer");
        if (schema_.round_trip && (flag || length != shortest_compact_length(v)))
            return fail("compact integer not in the writer's form");
        if (first)
            *first = v;
        return true;
    }
    case ftype::ASCF: {
        std::int32_t n;
        bool wide;
        int length;
        if (!in_.compact(n, wide, length))
            return fail("input ends inside an ASCF length");
        if (schema_.round_trip && length != shortest_compact_length(n))
            return fail("ASCF length not in the shortest form");
        // Tested before the empty case, so a wide field needs its flag even for an empty text:
        // ascf16 writes 81 00 00 there, while a lone 0 is refused.
        if (wide != f.gen.wide)
            return fail(wide ? "unexpected UTF-16 ASCF" : "unexpected 8-bit ASCF");
        if (n == 0)
            return true;
        // n counts the NUL, so "abc" has n = 4, and a text of 65535 characters, n = 65536, is the
        // longest that passes.
        if (n - 1 > max_ascf_chars)
            return fail("ASCF text longer than the assembler takes back");
        const std::size_t unit_size = wide ? 2 : 1;
        if (!in_.has(static_cast<std::size_t>(n) * unit_size))
            return fail("input ends inside an ASCF text");
        for (std::int32_t k = 0; k < n; ++k) {
            std::uint16_t unit = 0;
            if (wide) {
                in_.u16(unit);
            } else {
                std::uint8_t b = 0;
                in_.u8(b);
                unit = b;
            }
            const bool last = k == n - 1;
            // The final unit must be the NUL and is not looked up in the character set; the units
            // before it must be in the set.
            if (last ? unit != 0 : !unit_allowed(f.gen.cs, unit))
                return fail(last ? "ASCF text without its NUL"
                                 : "character " + std::to_string(unit) + " outside the field's set");
        }
        // Includes the NUL but not the length bytes: an 8-bit "abc" adds 4.
        result_.string_bytes += static_cast<std::uint64_t>(n) * unit_size;
        return true;
    }
    case ftype::UNICODE: {
        std::uint32_t length;
        if (!in_.u32(length))
            return fail("input ends inside a UNICODE length");
        return utf16_text(f, f.gen, length);
    }
    case ftype::MTX: {
        for (int list = 0; list < 2; ++list) {
            std::uint32_t count;
            if (!in_.u32(count))
                return fail("input ends inside an MTX count");
            // The first list is bounded by softm, the second by softt; both feed the same
            // min_inner and max_inner.
            const int limit = list == 0 ? f.softm : f.softt;
            if (count > static_cast<std::uint32_t>(limit))
                return fail("MTX count " + std::to_string(count) + " above its soft limit");
            note_inner(count);
            for (std::uint32_t k = 0; k < count; ++k) {
                std::uint32_t length;
                if (!in_.u32(length))
                    return fail("input ends inside an MTX name length");
                if (!utf16_text(f, f.names, length))
                    return false;
            }
        }
        return true;
    }
    case ftype::MAT: {
        std::uint32_t count;
        if (!in_.u32(count))
            return fail("input ends inside a MAT count");
        if (count > static_cast<std::uint32_t>(f.softm))
            return fail("MAT count " + std::to_string(count) + " above its soft limit");
        note_inner(count);
        if (!in_.has(static_cast<std::size_t>(count) * 8))
            return fail("input ends inside MAT pairs");
        for (std::uint32_t k = 0; k < 2 * count; ++k) {
            std::uint32_t v;
            in_.u32(v);
        }
        return true;
    }
    }
    return fail("unknown type");
}

bool walker::enabled(const field_desc& f) const
{
    if (f.enbby_field < 0)
        return true;
    const ftype t = schema_.fields[f.enbby_field].type;
    // first_ holds values zero-extended, so the wanted value is cut to the width of the field it
    // is compared with: -1 becomes 255 for a CHAR and 4294967295 for an INT.
    const bool one_byte = t == ftype::UCHAR || t == ftype::CHAR || t == ftype::CHEX;
    const std::int64_t want =
        one_byte ? static_cast<std::uint8_t>(f.enbby_value) : static_cast<std::uint32_t>(f.enbby_value);
    return first_[f.enbby_field] == want;
}

// Fields are walked in schema order, so a counter or ENBBY field has to stand before the fields
// that use it; otherwise first_ still holds an earlier record's value, or 0 in the first record.
bool walker::record()
{
    const std::size_t start = in_.pos();
    for (std::size_t i = 0; i < schema_.fields.size(); ++i) {
        const field_desc& f = schema_.fields[i];
        field_ = &f;
        coverage_ = &result_.coverage[i];
        if (!enabled(f)) {
            ++coverage_->disabled;
            continue;
        }
        std::int64_t n = f.fixed_count;
        if (f.counter >= 0) {
            n = first_[f.counter];
            // This cap holds with or without round_trip and bounds the element loop when a counter
            // is bad; SOFT is tested only for round-trip schemas.
            if (n < 0 || n > 1024)
                return fail("counting field gives " + std::to_string(n));
            if (schema_.round_trip && n > f.soft)
                return fail("count " + std::to_string(n) + " above SOFT");
        }
        coverage_->min_count = std::min(coverage_->min_count, n);
        coverage_->max_count = std::max(coverage_->max_count, n);
        // Only the first element is kept, so a counter that is itself an array counts by its
        // element 0.
        for (std::int64_t j = 0; j < n; ++j)
            if (!element(f, j == 0 ? &first_[i] : nullptr))
                return false;
    }
    field_ = nullptr;
    const auto length = static_cast<std::uint32_t>(in_.pos() - start);
    if (length > result_.longest_record)
        result_.longest_record = length;
    return true;
}

verify_result walker::run()
{
    std::uint32_t count;
    if (!in_.u32(count)) {
        fail("no record count");
        return result_;
    }
    // record_ is a member so that fail() can name it. After the loop it equals count, which is the
    // number a trailer error shows.
    for (record_ = 0; record_ < count; ++record_)
        if (!record())
            return result_;
    result_.records = count;
    const auto rest = in_.rest();
    // The size is compared first: it keeps memcmp inside the input and rejects extra bytes behind
    // the trailer.
    if (rest.size() != sizeof trailer || std::memcmp(rest.data(), trailer, sizeof trailer) != 0) {
        fail("the records are not followed by exactly the 13-byte trailer (" + std::to_string(rest.size()) +
             " bytes remain)");
        return result_;
    }
    result_.ok = true;
    return result_;
}

}  // namespace

verify_result verify_dat(const schema& s, std::span<const std::uint8_t> file)
{
    return walker(s, file).run();
}

}  // namespace datgen
