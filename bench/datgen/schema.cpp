// Definition text and column count of a generator schema.
#include "schema.h"

namespace datgen {

// Renders a schema as definition text and computes how many columns its table has. Both functions
// walk the fields in schema order and rely on the same soft properties, so a new property that
// adds columns needs a change in each. The type words come from an array indexed by the ftype
// value, which therefore has to list them in the order of the enum.
const char* type_keyword(ftype t)
{
    static const char* const keywords[] = {"UINT",  "INT",     "UCHAR", "CHAR", "HEX", "CHEX",
                                           "FLOAT", "UNICODE", "ASCF",  "MTX",  "MAT", "CNTR"};
    // Checks the length only, and only while CNTR stays the last enumerator.
    static_assert(sizeof keywords / sizeof keywords[0] == static_cast<int>(ftype::CNTR) + 1);
    return keywords[static_cast<int>(t)];
}

std::string ddf_text(const schema& s)
{
    std::string out = "// Generated table layout, profile '" + s.profile + "'.\n";
    out += "RECCNT = OFF;\n\n{\n";
    for (const field_desc& f : s.fields) {
        out += '\t';
        out += type_keyword(f.type);
        out += ' ';
        out += f.name;
        // Gives gems[gem_count] for a counted field and stats[4] for a fixed one; a single element
        // gets no brackets.
        if (f.counter >= 0 || f.fixed_count != 1) {
            out += '[';
            out += f.counter >= 0 ? s.fields[f.counter].name : std::to_string(f.fixed_count);
            out += ']';
        }
        out += ";\n";
        auto property = [&out](const char* key, int value) {
            // Leaves out 0 as well as the -1 that marks an unset property.
            if (value > 0)
                out += "\t\t" + std::string(key) + " = " + std::to_string(value) + ";\n";
        };
        property("SOFT", f.soft);
        property("SOFTM", f.softm);
        property("SOFTT", f.softt);
        if (f.enbby_field >= 0)
            out += "\t\tENBBY = [(" + s.fields[f.enbby_field].name + ", " + std::to_string(f.enbby_value) + ")];\n";
    }
    out += "}\n";
    return out;
}

int column_count(const schema& s)
{
    int columns = 0;
    for (const field_desc& f : s.fields) {
        // A counted field takes soft columns however few elements a record has: gems counts 8 even
        // when gem_count is 0.
        const int values = f.counter >= 0 ? f.soft : f.fixed_count;
        int width = 1;
        // One count column per list plus the slots: the item profile's model has 2 + 2 + 2 = 6,
        // its materials 1 + 2 * 4 = 9.
        if (f.type == ftype::MTX)
            width = 2 + f.softm + f.softt;
        else if (f.type == ftype::MAT)
            width = 1 + 2 * f.softm;
        columns += values * width;
    }
    return columns;
}

}  // namespace datgen
