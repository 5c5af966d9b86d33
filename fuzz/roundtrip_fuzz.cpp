// Round-trip fuzz target: arbitrary DAT bytes that qxdisasm accepts under a
// fixed definition give a table; qxasm, with the exported definition, must
// turn that table into a DAT file that converts to the very same table. The
// first byte picks the definition (bit 2: -q); the rest is the DAT file. All
// three runs are in memory.
#include <cstdint>
#include <string>
#include <string_view>

#include "asm/driver.h"
#include "disasm/driver.h"
#include "field_table.h"
#include "fixed_definitions.h"
#include "in_process.h"
#include "messages.h"
#include "run_checks.h"

namespace {

// The round-trip definitions, in the order of fixed_definitions.
std::vector<const fuzz::fixed_definition*> round_trip_definitions()
{
    std::vector<const fuzz::fixed_definition*> defs;
    for (const fuzz::fixed_definition& d : fuzz::fixed_definitions)
        if (d.round_trip)
            defs.push_back(&d);
    return defs;
}

// Cells in every line of a table written under the definition (with the
// default FS and count columns and no ORD, as the round-trip definitions
// have them): each field's SOFT values, MTX and MAT values several cells wide.
std::size_t cells_per_line(std::string_view definition)
{
    ddf::message_capture quiet;
    std::size_t cells = 0;
    bool loaded = fuzz::for_each_loaded_field(fuzz::the_run(), definition, quiet, [&](const ddf::field_def& f) {
        std::size_t width = 1;
        if (f.type == ddf::T_MTX)
            width = 2 + static_cast<std::size_t>(f.softm + f.softt);
        else if (f.type == ddf::T_MAT)
            width = 1 + 2 * static_cast<std::size_t>(f.softm);
        // The export gives SOFT for counted fields only; a fixed-count field
        // shows its count.
        std::int32_t values = f.soft > 0 ? f.soft : f.fixed_count > 0 ? f.fixed_count : 1;
        cells += static_cast<std::size_t>(values) * width;
    });
    if (!loaded)
        fuzz::fail("the export of a successful run does not load:\n" + quiet.out + quiet.err);
    return cells;
}

// True when every line of the table has the given number of tab-separated
// cells and ends with a line feed, and no carriage return stands anywhere.
// A text whose characters the table would write as tab, LF or CR (U+00BB,
// U+00AC, U+00AB, or their bytes in an 8-bit ASCF value) fails the
// conversion, so a table that was written always lines up.
bool columns_line_up(std::string_view table, std::size_t cells)
{
    if (table.find('\r') != std::string_view::npos || (!table.empty() && table.back() != '\n'))
        return false;
    std::size_t start = 0;
    while (start < table.size()) {
        std::size_t end = table.find('\n', start);
        std::string_view line = table.substr(start, end - start);
        std::size_t n = 1;
        for (char c : line)
            n += c == '\t';
        if (n != cells)
            return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::vector<const fuzz::fixed_definition*> defs = round_trip_definitions();
    if (size == 0)
        return 0;
    const fuzz::fixed_definition& def = *defs[data[0] % defs.size()];
    const bool quiet = (data[0] & 4) != 0;
    static const std::string dat = fuzz::scratch_path("in.dat");
    static const std::string table = fuzz::scratch_path("table.txt");
    static const std::string exported = fuzz::scratch_path("export.ddf");
    static const std::string dat2 = fuzz::scratch_path("again.dat");
    static const std::string table2 = fuzz::scratch_path("again.txt");

    ddf::memory_input in = ddf::memory_input_for(def.text, fuzz::definition_path(def),
                                                 std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1),
                                                 dat, table, exported);
    in.header_wanted = !quiet;
    fuzz::run_result first = disasm::qxdisasm_in_memory(fuzz::the_run(), in);
    fuzz::check_run_ending(first, fuzz::disasm_banner);
    if (first.status != 0)
        return 0;
    const std::string& text = *first.output;
    if (!first.exported)
        fuzz::fail("success without the export", &first);
    if (!columns_line_up(text, cells_per_line(*first.exported)))
        fuzz::fail("qxdisasm wrote a table whose rows do not line up:\n" + text, &first);

    fuzz::run_result assembled =
        qxasm::qxasm_in_memory(fuzz::the_run(), ddf::memory_input_for(*first.exported, exported, text, table, dat2));
    fuzz::check_run_ending(assembled, fuzz::asm_banner);
    if (assembled.status != 0) {
        // qxdisasm writes UNICODE texts and MTX names of up to 1023
        // characters; qxasm takes 511. A table whose every accented text
        // happens to form UTF-8 is refused as one saved in UTF-8. Every
        // other refusal is a fault.
        const std::string& said = assembled.messages.out;
        if (said.find("String's size too big.") != std::string::npos ||
            said.find("is UTF-8 text, not ISO-8859-1") != std::string::npos)
            return 0;
        fuzz::fail("qxasm refuses the table that qxdisasm wrote:\n" + text, &assembled);
    }

    fuzz::run_result second = disasm::qxdisasm_in_memory(
        fuzz::the_run(), ddf::memory_input_for(*first.exported, exported, *assembled.output, dat2, table2));
    fuzz::check_run_ending(second, fuzz::disasm_banner);
    if (second.status != 0)
        fuzz::fail("qxdisasm cannot read the DAT file that qxasm wrote", &second);
    if (*second.output != text)
        fuzz::fail("the round trip changed the table:\n" + text + "---- came back as:\n" + *second.output, &second);
    return 0;
}
