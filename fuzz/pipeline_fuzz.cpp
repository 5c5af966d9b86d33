// Fuzz target for both converters under arbitrary definitions: the input is a
// definition and a DAT file (two little-endian bytes give the definition's
// length). Definitions whose value stores would take more than a small budget
// are skipped, since their cost is the allocator's, not the converters'. A
// table that qxdisasm wrote then goes through qxasm with the export.
#include <cstdint>
#include <string>
#include <string_view>

#include "asm/driver.h"
#include "disasm/driver.h"
#include "field_table.h"
#include "in_process.h"
#include "messages.h"
#include "run_checks.h"
#include "value_store.h"

namespace {

constexpr std::size_t store_budget = 48u << 20;  // bytes of value stores a definition may ask for

// Bytes of one element with the text buffers it is given.
std::size_t element_bytes(const ddf::field_def& f)
{
    std::size_t texts = 0;
    if (f.type == ddf::T_UNICODE)
        texts = ddf::unicode_buffer_size;
    else if (f.type == ddf::T_ASCF)
        texts = ddf::ascf_buffer_size;
    else if (f.type == ddf::T_MTX)
        texts = 2 * ddf::max_mtx_names * ddf::unicode_buffer_size;
    return ddf::element_size(f.type) + texts;
}

// Loads the definition as the converters will and tells whether its stores
// fit the budget; false also when it does not load.
bool loads_within_budget(std::string_view definition)
{
    ddf::message_capture quiet;
    std::size_t total = 0;
    bool ok = fuzz::for_each_loaded_field(fuzz::the_run(), definition, quiet, [&](const ddf::field_def& f) {
        total += static_cast<std::size_t>(ddf::store_capacity(f)) * element_bytes(f);
    });
    return ok && total <= store_budget;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    std::size_t ddf_size = static_cast<std::size_t>(data[0] | data[1] << 8);
    if (ddf_size > size - 2)
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data) + 2;
    const std::string_view definition(bytes, ddf_size);
    if (!loads_within_budget(definition))
        return 0;
    static const std::string ddf = fuzz::scratch_path("def.ddf");
    static const std::string dat = fuzz::scratch_path("in.dat");
    static const std::string table = fuzz::scratch_path("out.txt");
    static const std::string exported = fuzz::scratch_path("export.ddf");
    static const std::string dat2 = fuzz::scratch_path("back.dat");

    fuzz::run_result run = disasm::qxdisasm_in_memory(
        fuzz::the_run(), ddf::memory_input_for(definition, ddf, std::string_view(bytes + ddf_size, size - 2 - ddf_size),
                                               dat, table, exported));
    fuzz::check_run_ending(run, fuzz::disasm_banner);
    if (run.status != 0)
        return 0;

    // Whether the table can go back depends on the definition (FS, ORD,
    // SKIPIF, the count columns); only the run's ending is checked here.
    fuzz::run_result back = qxasm::qxasm_in_memory(
        fuzz::the_run(), ddf::memory_input_for(*run.exported, exported, *run.output, table, dat2));
    fuzz::check_run_ending(back, fuzz::asm_banner);
    return 0;
}
