// The generator's model of one table layout: its fields with the properties
// the definition states, and for each field how values are drawn. Writing the
// definition text is here; drawing values is the record generator's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datgen {

enum class ftype { UINT, INT, UCHAR, CHAR, HEX, CHEX, FLOAT, UNICODE, ASCF, MTX, MAT, CNTR };

const char* type_keyword(ftype t);

// Which characters a text may hold. The round-trip sets leave out what the
// table cannot carry back unchanged (NUL, the swapped controls and their
// stand-ins 171, 172, 187, and for UTF-16 texts the no-break space).
enum class charset {
    clean8,      // 8-bit ASCF: bytes 1..255 but 9, 10, 13, 171, 172, 187
    clean16,     // UNICODE, MTX names: units 1..255 but those and 160
    wide_mixed,  // any units but 0000, 00AB, 00AC, 00BB; many above 00FF
    ctrl8,       // 8-bit ASCF with tabs, line feeds and CRs sprinkled in
};

enum class text_style {
    words,  // words and short sentences
    path,   // a resource path: directories, a stem and an extension
    name,   // one or two words, a mesh or texture name
};

enum class gen_kind {
    serial,       // record index plus lo
    uniform,      // integer in [lo, hi]
    log_uniform,  // integer whose bit length is uniform in [0, hi]; lo unused
    bits,         // random bits, hi of them set at most
    float_steps,  // k / 64 with k uniform in [lo, hi]
    text,         // lo to hi characters of cs in style
};

struct value_gen {
    gen_kind kind = gen_kind::uniform;
    std::int64_t lo = 0;
    std::int64_t hi = 0;
    int zero_percent = 0;  // share of values forced to 0 (or the empty text)
    charset cs = charset::clean8;
    text_style style = text_style::words;
    bool wide = false;  // ASCF only: write as UTF-16 (flag set)
};

struct field_desc {
    std::string name;
    ftype type = ftype::UINT;
    int fixed_count = 1;   // elements when not counted
    int counter = -1;      // index of the counting field, or -1
    int soft = -1;         // SOFT, -1: not written
    int softm = -1;        // SOFTM (MTX mesh slots, MAT pair slots)
    int softt = -1;        // SOFTT (MTX texture slots)
    int enbby_field = -1;  // index of the enabling field, or -1
    int enbby_value = 0;
    value_gen gen;         // numbers and texts; MTX and MAT names use names below
    value_gen count_gen;   // MTX mesh count, MAT pair count
    value_gen count2_gen;  // MTX texture count
    value_gen names;       // MTX names, MAT ids
    value_gen names2;      // MAT cnts
};

struct schema {
    std::string profile;
    bool round_trip = true;  // every value must come back byte for byte
    std::vector<field_desc> fields;
};

// The definition text: RECCNT OFF, the default FS, no ORD or SKIPIF.
std::string ddf_text(const schema& s);

// Columns of one row of the table that the definition yields (MTX and MAT
// with their count columns).
int column_count(const schema& s);

}  // namespace datgen
