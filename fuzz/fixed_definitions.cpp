// Texts of the fuzz targets' definitions and their files.
#include "fixed_definitions.h"

#include <map>

#include "in_process.h"

namespace fuzz {

const fixed_definition fixed_definitions[fixed_definition_count] = {
    // The round-trip definitions hide only zeros: qxasm refuses SKIPIF
    // entries that empty cells holding other values, which would come back
    // as 0. The "settings" definition keeps a value range for qxdisasm.
    {"every_type", R"(// Every type once, two counted fields, ENBBY lists, SKIPIF entries.
{
	UINT id;
	UCHAR kind;
	CHAR delta;
		SKIPIF = [(0)];
	CNTR n;
	INT vals[n];
		SOFT = 3;
		SKIPIF = [(0 .. 1, 0)];
	HEX mask;
		ENBBY = [(kind, 1)];
		ENBBY = [(kind, 2), (id, 0)];
	CHEX flags[2];
		SKIPIF = [(1, 0)];
	FLOAT w[2];
		SKIPIF = [(1, 0.0)];
	UNICODE name[kind];
		SOFT = 2;
	ASCF text[2];
	MTX model;
		SOFTM = 2;
		SOFTT = 1;
	MAT mats;
		SOFTM = 2;
	CNTR extra[2];
}
)",
     true, true},
    {"settings", R"(// Settings away from their defaults, ORD, a fixed record count.
RECCNT = 2;
HEADER = NO;
FS = "; \"\t";
MTXCNT_OUT = NO;
MATCNT_OUT = NO;
{
	CNTR count;
		ORD = 5;
	ASCF words[count];
		SOFT = 2;
		ORD = 1;
	MTX parts[2];
		SOFTM = 1;
		SOFTT = 2;
	UINT hidden;
		ORD = OFF;
	MAT mats[count];
		SOFT = 1;
		SOFTM = 1;
		ENBBY = [(hidden, 7)];
	UNICODE note;
		ENBBY = [(hidden, 0x10)];
	FLOAT f[2];
		ORD = 0;
		SKIPIF = [(1, 2.5)];
}
)",
     false, false},
    // Counted ASCF fields are the costly ones (1024 buffers of 64 KiB, which
    // the sanitizers shadow on every run), so only "settings" has one.
    {"eight_bit_counts", R"(// 8-bit counting fields, full MTX slots, ORD that ORD_IGNORE drops.
RECCNT = 3;
ORD_IGNORE = YES;
HEADER = NO;
{
	CHEX tag;
		ORD = 9;
	CHAR m;
	UNICODE names[m];
		SOFT = 1;
		ORD = 0;
	MTX mesh[tag];
		SOFT = 1;
		SOFTM = 8;
		SOFTT = 8;
		ENBBY = [(m, 1), (tag, 1)];
		ENBBY = [(m, 0)];
	UCHAR tail;
		SKIPIF = [(0)];
}
)",
     true, false},
    {"single_field", R"(// One field only: no second field for the scan-error report's id.
{
	UNICODE only;
}
)",
     false, true},
};

const fixed_definition& definition_for(std::uint8_t selector)
{
    return fixed_definitions[selector % fixed_definition_count];
}

const std::string& definition_path(const fixed_definition& d)
{
    static std::map<const fixed_definition*, std::string> paths;
    auto it = paths.find(&d);
    if (it == paths.end()) {
        std::string path = scratch_path(std::string(d.name) + ".ddf");
        write_file(path, d.text);
        it = paths.emplace(&d, path).first;
    }
    return it->second;
}

}  // namespace fuzz
