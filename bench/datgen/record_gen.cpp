// Record generator (see record_gen.h).
#include "record_gen.h"

#include "text_gen.h"

namespace datgen {

namespace {

// Turns a schema into record bytes, one record for each call of next_record. That method walks the
// fields in order, settles presence and element count, and hands each element to write_element,
// which draws the value and encodes it into the byte_out. first_value_ links the fields: element 0
// of an integer field is kept there for later fields that are counted or enabled by it. All draws
// share one rng, so the bytes depend on the seed and on the order of the draws; an added or moved
// draw changes everything after it.
bool is_one_byte(ftype t)
{
    return t == ftype::UCHAR || t == ftype::CHAR || t == ftype::CHEX;
}

// The value as the field's width holds it, as the rules compare it.
std::int64_t at_width(ftype t, std::int64_t v)
{
    // The unsigned casts drop the sign: -1 becomes 255 in a one-byte field and 4294967295 in a
    // four-byte one. Stored values and ENBBY values both pass through here, so they compare equal.
    if (is_one_byte(t))
        return static_cast<std::uint8_t>(v);
    return static_cast<std::uint32_t>(v);
}

}  // namespace

// Only a reference to s is kept, so the schema must outlive the generator and keep its fields
// unchanged.
record_generator::record_generator(const schema& s, std::uint64_t seed)
    : schema_(s), rng_(seed), first_value_(s.fields.size(), 0)
{
}

std::int64_t record_generator::draw_int(const value_gen& gen)
{
    // With zero_percent 0 no random number is used up. The test precedes the switch, so it applies
    // to every kind, serial included.
    if (gen.zero_percent > 0 && rng_.chance(gen.zero_percent))
        return 0;
    switch (gen.kind) {
    case gen_kind::serial:
        return gen.lo + static_cast<std::int64_t>(index_);
    case gen_kind::uniform:
        return rng_.range(gen.lo, gen.hi);
    case gen_kind::log_uniform: {
        // A length L from 1 up selects the range 2^(L-1) to 2^L - 1: for L = 5, low is 16 and the
        // value lies in 16 to 31. Length 0 stands for the value 0.
        const auto bit_length = static_cast<int>(rng_.range(0, gen.hi));
        if (bit_length == 0)
            return 0;
        const std::int64_t low = std::int64_t{1} << (bit_length - 1);
        const std::int64_t v = rng_.range(low, 2 * low - 1);
        return gen.lo < 0 && rng_.chance(50) ? -v : v;
    }
    case gen_kind::bits: {
        std::uint32_t v = 0;
        const auto set = rng_.range(1, gen.hi);
        // The same position may come up more than once, so set is an upper bound on the number of
        // one bits.
        for (std::int64_t i = 0; i < set; ++i)
            v |= std::uint32_t{1} << rng_.below(gen.hi == 32 ? 32 : static_cast<std::uint64_t>(gen.hi));
        return v;
    }
    case gen_kind::float_steps:
    case gen_kind::text:
        break;
    }
    return 0;
}

float record_generator::draw_float(const value_gen& gen)
{
    if (gen.zero_percent > 0 && rng_.chance(gen.zero_percent))
        return 0.0f;
    // |k| stays far below 2^24, so k / 64 is exact and "%.6f" shows it exactly.
    return static_cast<float>(rng_.range(gen.lo, gen.hi)) / 64.0f;
}

void record_generator::write_element(const field_desc& f, byte_out& out, std::int64_t* first_value)
{
    // first_value is null for every element but the first. Float, text, MTX and MAT fields never
    // store to it, so their slots stay 0 and they cannot serve as counting or enabling fields.
    switch (f.type) {
    case ftype::UINT:
    case ftype::INT:
    case ftype::HEX: {
        const std::int64_t v = draw_int(f.gen);
        out.u32(static_cast<std::uint32_t>(v));
        if (first_value)
            *first_value = at_width(f.type, v);
        break;
    }
    case ftype::UCHAR:
    case ftype::CHAR:
    case ftype::CHEX: {
        const std::int64_t v = draw_int(f.gen);
        out.u8(static_cast<std::uint8_t>(v));
        if (first_value)
            *first_value = at_width(f.type, v);
        break;
    }
    case ftype::CNTR: {
        const std::int64_t v = draw_int(f.gen);
        out.compact(static_cast<std::uint32_t>(v));
        if (first_value)
            *first_value = v;
        break;
    }
    case ftype::FLOAT:
        out.f32(draw_float(f.gen));
        break;
    case ftype::ASCF:
        if (f.gen.wide)
            out.ascf16(text16(rng_, f.gen));
        else
            out.ascf8(text8(rng_, f.gen));
        break;
    case ftype::UNICODE:
        out.unicode(text16(rng_, f.gen));
        break;
    case ftype::MTX: {
        // Each count is written directly before its items, and the texture count is drawn only
        // after the mesh names.
        const auto meshes = static_cast<std::uint32_t>(draw_int(f.count_gen));
        out.u32(meshes);
        for (std::uint32_t k = 0; k < meshes; ++k)
            out.unicode(text16(rng_, f.names));
        const auto textures = static_cast<std::uint32_t>(draw_int(f.count2_gen));
        out.u32(textures);
        for (std::uint32_t k = 0; k < textures; ++k)
            out.unicode(text16(rng_, f.names));
        break;
    }
    case ftype::MAT: {
        const auto pairs = static_cast<std::uint32_t>(draw_int(f.count_gen));
        out.u32(pairs);
        for (std::uint32_t k = 0; k < pairs; ++k) {
            out.u32(static_cast<std::uint32_t>(draw_int(f.names)));
            out.u32(static_cast<std::uint32_t>(draw_int(f.names2)));
        }
        break;
    }
    }
}

void record_generator::next_record(byte_out& out)
{
    for (std::size_t i = 0; i < schema_.fields.size(); ++i) {
        const field_desc& f = schema_.fields[i];
        if (f.enbby_field >= 0 &&
            first_value_[f.enbby_field] != at_width(schema_.fields[f.enbby_field].type, f.enbby_value))
            continue;
        // A count of 0 skips the loop, and the field leaves no bytes in the record.
        const std::int64_t n = f.counter >= 0 ? first_value_[f.counter] : f.fixed_count;
        for (std::int64_t j = 0; j < n; ++j)
            write_element(f, out, j == 0 ? &first_value_[i] : nullptr);
    }
    // Advanced after the last field, so all serial fields of one record see the same index,
    // starting at 0.
    ++index_;
}

}  // namespace datgen
