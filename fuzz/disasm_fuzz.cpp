// Fuzz target for qxdisasm on arbitrary DAT bytes. The first byte picks one of
// the fixed definitions (and bit 2 the -q option); the rest is the DAT file.
// Every run must end in success or a failure with its message; a successful
// run's exported definition must load again and give the same table. One
// input in a thousand (fuzz::checks_program) also runs the program itself,
// which must end the same.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
    static const std::string dat = fuzz::scratch_path("in.dat");
    static const std::string table = fuzz::scratch_path("out.txt");
    static const std::string exported = fuzz::scratch_path("export.ddf");
    static const std::string again = fuzz::scratch_path("again.txt");

    fuzz::write_file(dat, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    fuzz::remove_file(table);
    fuzz::remove_file(exported);
    std::vector<std::string> args = {"-d", fuzz::definition_path(def), "-e", exported, dat, table};
    if (quiet)
        args.push_back("-q");
    fuzz::run_result run = fuzz::run_main(disasm::qxdisasm_main, "qxdisasm", args);
    fuzz::check_run_ending(run, fuzz::disasm_banner, table);
    if (fuzz::checks_program(data, size)) {
        // A fresh process: whatever an earlier run in this one left behind
        // must not change the result.
        std::optional<std::string> table_in_process = fuzz::read_file(table);
        std::optional<std::string> export_in_process = fuzz::read_file(exported);
        fuzz::remove_file(table);
        fuzz::remove_file(exported);
        fuzz::run_result program = fuzz::run_program(QXDISASM_PROGRAM, args);
        fuzz::check_same_as_program(run, program);
        if (fuzz::read_file(table) != table_in_process || fuzz::read_file(exported) != export_in_process)
            fuzz::fail("the program writes other files than the run in process", &program);
    }
    if (run.status != 0)
        return 0;

    // The export carries the limits the data needed and HEADER as -q left
    // it, so it converts the same file to the same table without options.
    if (!fuzz::read_file(exported))
        fuzz::fail("success without the export file", &run);
    fuzz::remove_file(again);
    fuzz::run_result rerun = fuzz::run_main(disasm::qxdisasm_main, "qxdisasm", {"-d", exported, dat, again});
    fuzz::check_run_ending(rerun, fuzz::disasm_banner, again);
    if (rerun.status != 0)
        fuzz::fail("the exported definition does not convert the same DAT file", &rerun);
    if (fuzz::read_file(again) != fuzz::read_file(table))
        fuzz::fail("the exported definition gives another table", &rerun);
    return 0;
}
