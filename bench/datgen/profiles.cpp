// Layouts of the benchmark profiles. Value ranges imitate real item tables:
// many zeros, small levels and counts, large prices, colour and flag words,
// weights and rates in steps of 1/64 so that six decimals show them exactly.
#include "profiles.h"

namespace datgen {

namespace {

// Builds the fixed table layouts as plain schema data. Small helpers pack ranges into a value_gen,
// field() wraps one in a field_desc, and each schema function appends its fields in the order in
// which records hold them and the definition lists them. Nothing is drawn here; record_generator
// interprets the value_gen later. A counting or enabling field has to be pushed before the field
// that refers to it: the reference is an index looked up at that moment, and the generator reads a
// value drawn earlier in the same record.
value_gen serial(std::int64_t base)
{
    return {gen_kind::serial, base, 0};
}
value_gen uniform(std::int64_t lo, std::int64_t hi, int zero_percent = 0)
{
    return {gen_kind::uniform, lo, hi, zero_percent};
}
// Bit length uniform in [0, bits]; signed when negative values are wanted.
value_gen log_uniform(int bits, bool negative = false, int zero_percent = 0)
{
    // lo serves only as a sign marker here: draw_int tests it for < 0 and then negates about half
    // of the nonzero values. With bits = 12 the magnitudes run from 0 to 4095.
    return {gen_kind::log_uniform, negative ? -1 : 0, bits, zero_percent};
}
value_gen bits(int at_most, int zero_percent = 0)
{
    // at_most bounds both the number of draws and the bit positions, so bits(6) gives values from
    // 1 to 63. At least one bit is set; a zero comes only from zero_percent.
    return {gen_kind::bits, 0, at_most, zero_percent};
}
// k / 64 for k in [lo, hi].
value_gen steps(std::int64_t lo, std::int64_t hi, int zero_percent = 0)
{
    // Callers give the bounds in 64ths: steps(16, 256) covers 0.25 to 4.0, and steps(-3200, 3200)
    // covers -50 to 50.
    return {gen_kind::float_steps, lo, hi, zero_percent};
}
value_gen text(std::int64_t lo, std::int64_t hi, charset cs, text_style style, bool wide = false, int zero_percent = 0)
{
    // For texts lo and hi are lengths in characters, and zero_percent is the share of empty texts.
    // wide matters for ASCF alone, where write_element chooses between 8-bit and UTF-16 output by
    // it.
    value_gen g{gen_kind::text, lo, hi, zero_percent};
    g.cs = cs;
    g.style = style;
    g.wide = wide;
    return g;
}

field_desc field(std::string name, ftype type, value_gen gen, int fixed_count = 1)
{
    // The defaults leave counter and enbby_field at -1, which makes the field present in every
    // record with fixed_count elements. Counted or conditional fields are made by changing the
    // returned copy before it is pushed.
    field_desc f;
    f.name = std::move(name);
    f.type = type;
    f.gen = gen;
    f.fixed_count = fixed_count;
    return f;
}

int index_of(const schema& s, std::string_view name)
{
    // Only fields pushed so far are found. The -1 for an unknown name is the same value that means
    // "no counter" or "no enabling field" in field_desc, so a misspelled name turns into an
    // unconditional field, not an error.
    for (std::size_t i = 0; i < s.fields.size(); ++i)
        if (s.fields[i].name == name)
            return static_cast<int>(i);
    return -1;
}

schema item_schema()
{
    schema s;
    s.profile = "item";
    // An alias, so that the index_of(s, ...) calls below see every field pushed through f.
    auto& f = s.fields;
    f.push_back(field("version", ftype::UINT, uniform(1, 3)));
    f.push_back(field("id", ftype::UINT, serial(100000)));
    f.push_back(field("name", ftype::ASCF, text(5, 60, charset::clean8, text_style::words)));
    f.push_back(field("desc", ftype::ASCF, text(5, 60, charset::clean8, text_style::words)));
    f.push_back(field("use_text", ftype::ASCF, text(5, 60, charset::clean8, text_style::words)));
    f.push_back(field("icon", ftype::UNICODE, text(20, 50, charset::clean16, text_style::path)));
    f.push_back(field("kind", ftype::UCHAR, uniform(0, 3)));
    f.push_back(field("grade", ftype::UCHAR, uniform(0, 9)));
    // About half of the values are forced to 0, and the range itself adds a few more. Negative
    // values are written as their low byte, -1 as 255.
    f.push_back(field("level_adj", ftype::CHAR, uniform(-128, 127, 50)));
    f.push_back(field("rarity", ftype::CHEX, uniform(0, 255, 30)));
    f.push_back(field("level", ftype::UINT, uniform(1, 150)));
    f.push_back(field("req_level", ftype::UINT, uniform(0, 150, 40)));
    f.push_back(field("price", ftype::UINT, log_uniform(31, false, 10)));
    f.push_back(field("sell_price", ftype::UINT, log_uniform(24, false, 10)));
    f.push_back(field("stack", ftype::UINT, uniform(1, 9999)));
    f.push_back(field("durability", ftype::INT, uniform(-1, 30000)));
    f.push_back(field("attack", ftype::INT, log_uniform(16, false, 50)));
    f.push_back(field("defense", ftype::INT, log_uniform(16, false, 50)));
    // Four elements, each with its own draw and its own 40 percent chance of being 0.
    f.push_back(field("stats", ftype::INT, log_uniform(12, true, 40), 4));
    f.push_back(field("resist", ftype::FLOAT, steps(-3200, 3200, 50), 4));
    f.push_back(field("weight", ftype::FLOAT, steps(0, 64 * 500, 5)));
    f.push_back(field("scale", ftype::FLOAT, steps(16, 256)));
    f.push_back(field("range", ftype::FLOAT, steps(0, 64 * 40, 60)));
    f.push_back(field("speed", ftype::FLOAT, steps(-640, 64 * 10, 30)));
    f.push_back(field("color", ftype::HEX, bits(32, 20)));
    f.push_back(field("flags", ftype::HEX, bits(6, 30)));
    f.push_back(field("class_mask", ftype::HEX, bits(12, 10)));
    f.push_back(field("cooldown", ftype::UINT, uniform(0, 600000, 60)));
    f.push_back(field("duration", ftype::UINT, uniform(0, 86400, 70)));
    f.push_back(field("skill_id", ftype::UINT, uniform(1000, 99999, 75)));
    f.push_back(field("skill_level", ftype::UCHAR, uniform(0, 20, 75)));
    f.push_back(field("set_id", ftype::UINT, uniform(1, 5000, 85)));
    f.push_back(field("drop_rate", ftype::FLOAT, steps(0, 64 * 100, 20)));
    f.push_back(field("sound_id", ftype::UINT, uniform(0, 4000, 30)));
    f.push_back(field("effect_id", ftype::INT, uniform(-1, 20000, 40)));
    f.push_back(field("socket_type", ftype::CHEX, bits(4)));
    f.push_back(field("bind", ftype::CHAR, uniform(-1, 3)));
    f.push_back(field("slot", ftype::UCHAR, uniform(0, 31)));
    f.push_back(field("race_mask", ftype::UCHAR, bits(5)));
    f.push_back(field("quest_id", ftype::INT, uniform(-1, 30000, 85)));
    f.push_back(field("time_limit", ftype::UINT, log_uniform(28, false, 90)));
    f.push_back(field("shop_tab", ftype::UCHAR, uniform(0, 12)));
    f.push_back(field("gem_count", ftype::UINT, uniform(0, 8)));
    field_desc gems = field("gems", ftype::UINT, uniform(1, 65535));
    // gem_count is already in s.fields, so its index is final. The number of gems written follows
    // the value drawn for it, from none to eight.
    gems.counter = index_of(s, "gem_count");
    // Equal to the highest gem_count, so the table has a column for every element a record can
    // hold. Raise both together.
    gems.soft = 8;
    f.push_back(gems);
    field_desc bonus = field("bonus", ftype::UINT, log_uniform(20));
    // The field is written only in records whose kind is 2, about one in four as kind is uniform
    // in 0 to 3. Other records hold no bytes for it.
    bonus.enbby_field = index_of(s, "kind");
    bonus.enbby_value = 2;
    f.push_back(bonus);
    // Filled by hand because an MTX draws from count_gen, count2_gen and names and never looks at
    // gen.
    field_desc model;
    model.name = "model";
    model.type = ftype::MTX;
    // The slot numbers match the upper bounds of the two count generators below; a larger count
    // would have more names than the table has slots.
    model.softm = 2;
    model.softt = 2;
    model.count_gen = uniform(1, 2);
    model.count2_gen = uniform(1, 2);
    model.names = text(8, 24, charset::clean16, text_style::name);
    f.push_back(model);
    field_desc mats;
    mats.name = "materials";
    mats.type = ftype::MAT;
    mats.softm = 4;
    mats.count_gen = uniform(0, 4);
    // For a MAT, names holds an integer generator and not a text: write_element passes it to
    // draw_int. An id of -1 goes out as 0xFFFFFFFF.
    mats.names = uniform(-1, 60000);
    mats.names2 = uniform(1, 999);
    f.push_back(mats);
    f.push_back(field("trade_flags", ftype::CHEX, bits(8)));
    f.push_back(field("sort_key", ftype::INT, log_uniform(31, true)));
    f.push_back(field("checksum", ftype::HEX, bits(32)));
    return s;
}

schema numeric_schema()
{
    schema s;
    s.profile = "numeric";
    auto& f = s.fields;
    f.push_back(field("id", ftype::UINT, serial(1)));
    // 21 rounds of three fields plus id make the 64 columns.
    for (int i = 0; i < 21; ++i) {
        const std::string n = std::to_string(i);
        // In each round one of the three fields gets the wide distribution, in turn: u0, i1, f2,
        // then u3 and so on. The other two stay small.
        f.push_back(field("u" + n, ftype::UINT, i % 3 == 0 ? log_uniform(32, false, 20) : uniform(0, 1000, 30)));
        f.push_back(field("i" + n, ftype::INT, i % 3 == 1 ? log_uniform(31, true, 20) : uniform(-100, 5000, 30)));
        // The widest bound, 64 * 100000 = 6400000, is below 2^24 = 16777216, so a float still
        // holds every step exactly.
        f.push_back(field("f" + n, ftype::FLOAT,
                          i % 3 == 2 ? steps(-64 * 100000, 64 * 100000, 10) : steps(-64 * 100, 64 * 100, 30)));
    }
    return s;
}

schema strings_schema()
{
    schema s;
    s.profile = "strings";
    // The ctrl8 and wide_mixed sets below hold characters that the table cannot carry back
    // unchanged, so the records must not be compared byte for byte after a round trip.
    s.round_trip = false;
    auto& f = s.fields;
    f.push_back(field("id", ftype::UINT, serial(1)));
    f.push_back(field("name", ftype::ASCF, text(10, 40, charset::ctrl8, text_style::words)));
    f.push_back(field("title", ftype::ASCF, text(10, 60, charset::wide_mixed, text_style::words, true)));
    f.push_back(field("desc", ftype::ASCF, text(100, 540, charset::ctrl8, text_style::words)));
    f.push_back(field("lore", ftype::ASCF, text(50, 250, charset::wide_mixed, text_style::words, true)));
    f.push_back(field("tooltip", ftype::UNICODE, text(50, 300, charset::wide_mixed, text_style::words)));
    // The false for wide is there only to reach the last argument: 10 percent of the summaries are
    // empty.
    f.push_back(field("summary", ftype::UNICODE, text(20, 100, charset::wide_mixed, text_style::words, false, 10)));
    f.push_back(field("icon", ftype::UNICODE, text(20, 60, charset::clean16, text_style::path)));
    f.push_back(field("flags", ftype::HEX, bits(8)));
    return s;
}

}  // namespace

const std::vector<std::string_view>& profile_names()
{
    // Static, so the returned reference stays valid after the call. A new profile needs its name
    // here and a branch in make_schema.
    static const std::vector<std::string_view> names = {"item", "numeric", "strings"};
    return names;
}

std::optional<schema> make_schema(std::string_view profile)
{
    // The match is exact and case-sensitive. Each call builds a new schema, which the caller has
    // to keep alive for as long as a record_generator refers to it.
    if (profile == "item")
        return item_schema();
    if (profile == "numeric")
        return numeric_schema();
    if (profile == "strings")
        return strings_schema();
    return std::nullopt;
}

}  // namespace datgen
