// Fuzz target for qxdisasm on arbitrary DAT bytes. The first byte picks one of
// the fixed definitions (and bit 2 the -q option); the rest is the DAT file.
// The run is in memory. It must end in success or a failure with its message;
// a successful run's exported definition must load again and give the same
// table. One input in a thousand (fuzz::checks_program) also runs the
// program itself over files, which must end the same and write the same.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "disasm/driver.h"
#include "fixed_definitions.h"
#include "in_process.h"
#include "run_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const fuzz::fixed_definition& def = fuzz::definition_for(data[0]);
    const bool quiet = (data[0] & 4) != 0;
    const std::string_view dat_bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    static const std::string dat = fuzz::scratch_path("in.dat");
    static const std::string table = fuzz::scratch_path("out.txt");
    static const std::string exported = fuzz::scratch_path("export.ddf");

    ddf::memory_input in = ddf::memory_input_for(def.text, fuzz::definition_path(def), dat_bytes, dat, table, exported);
    in.header_wanted = !quiet;
    fuzz::run_result run = disasm::qxdisasm_in_memory(fuzz::the_run(), in);
    fuzz::check_run_ending(run, fuzz::disasm_banner);
    if (fuzz::checks_program(data, size)) {
        // A fresh process, over files: whatever earlier runs in this one left
        // behind must not change the result.
        fuzz::write_file(dat, dat_bytes);
        std::vector<std::string> args = {"-d", fuzz::definition_path(def), "-e", exported, dat, table};
        if (quiet)
            args.push_back("-q");
        fuzz::check_program_agrees(QXDISASM_PROGRAM, args, run, table, exported);
    }
    if (run.status != 0)
        return 0;

    // The export carries the limits the data needed and HEADER as -q left
    // it, so it converts the same file to the same table without options.
    if (!run.exported)
        fuzz::fail("success without the export", &run);
    ddf::memory_input again = ddf::memory_input_for(*run.exported, exported, dat_bytes, dat, table);
    fuzz::run_result rerun = disasm::qxdisasm_in_memory(fuzz::the_run(), again);
    fuzz::check_run_ending(rerun, fuzz::disasm_banner);
    if (rerun.status != 0)
        fuzz::fail("the exported definition does not convert the same DAT file", &rerun);
    if (rerun.output != run.output)
        fuzz::fail("the exported definition gives another table", &rerun);
    return 0;
}
