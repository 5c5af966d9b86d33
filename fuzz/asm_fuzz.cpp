// Fuzz target for qxasm on arbitrary text. The first byte picks one of the
// fixed definitions (and bit 2 the -q option); the rest is the text table.
// Every run must end in success or a failure with its message; a DAT file
// that qxasm wrote must convert back with qxdisasm under the same definition.
// One input in a thousand (fuzz::checks_program) also runs the program
// itself, which must end the same.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "disasm/driver.h"
#include "asm/driver.h"
#include "fixed_definitions.h"
#include "in_process.h"
#include "run_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const fuzz::fixed_definition& def = fuzz::definition_for(data[0]);
    const bool quiet = (data[0] & 4) != 0;
    static const std::string text = fuzz::scratch_path("in.txt");
    static const std::string dat = fuzz::scratch_path("out.dat");
    static const std::string table = fuzz::scratch_path("back.txt");

    fuzz::write_file(text, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    fuzz::remove_file(dat);
    std::vector<std::string> args = {"-d", fuzz::definition_path(def), text, dat};
    if (quiet)
        args.push_back("-q");
    fuzz::run_result run = fuzz::run_main(qxasm::qxasm_main, "qxasm", args);
    fuzz::check_run_ending(run, fuzz::asm_banner, dat);
    if (fuzz::checks_program(data, size)) {
        // A fresh process: whatever an earlier run in this one left behind
        // must not change the result.
        std::optional<std::string> dat_in_process = fuzz::read_file(dat);
        fuzz::remove_file(dat);
        fuzz::run_result program = fuzz::run_program(QXASM_PROGRAM, args);
        fuzz::check_same_as_program(run, program);
        if (fuzz::read_file(dat) != dat_in_process)
            fuzz::fail("the program writes another DAT file than the run in process", &program);
    }
    // With a fixed RECCNT the file holds as many records as the text had
    // rows, which qxdisasm reads only when they are RECCNT or more.
    if (run.status != 0 || !def.count_word)
        return 0;

    fuzz::remove_file(table);
    fuzz::run_result back = fuzz::run_main(disasm::qxdisasm_main, "qxdisasm", {"-d", fuzz::definition_path(def), dat, table});
    fuzz::check_run_ending(back, fuzz::disasm_banner, table);
    if (back.status != 0)
        fuzz::fail("qxdisasm cannot read the DAT file that qxasm wrote", &back);
    return 0;
}
