// Fuzz target for qxasm on arbitrary text. The first byte picks one of the
// fixed definitions (and bit 2 the -q option); the rest is the text table.
// The run is in memory. It must end in success or a failure with its
// message; a DAT file that qxasm wrote must convert back with qxdisasm under
// the same definition. One input in a thousand (fuzz::checks_program) also
// runs the program itself over files, which must end the same and write the
// same.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "asm/driver.h"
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
    const std::string_view table(reinterpret_cast<const char*>(data) + 1, size - 1);
    static const std::string text = fuzz::scratch_path("in.txt");
    static const std::string dat = fuzz::scratch_path("out.dat");
    static const std::string back = fuzz::scratch_path("back.txt");

    ddf::memory_input in = ddf::memory_input_for(def.text, fuzz::definition_path(def), table, text, dat);
    in.header_wanted = !quiet;
    fuzz::run_result run = qxasm::qxasm_in_memory(fuzz::the_run(), in);
    fuzz::check_run_ending(run, fuzz::asm_banner);
    if (fuzz::checks_program(data, size)) {
        // A fresh process, over files: whatever earlier runs in this one left
        // behind must not change the result.
        fuzz::write_file(text, table);
        std::vector<std::string> args = {"-d", fuzz::definition_path(def), text, dat};
        if (quiet)
            args.push_back("-q");
        fuzz::check_program_agrees(QXASM_PROGRAM, args, run, dat, "");
    }
    // With a fixed RECCNT the file holds as many records as the text had
    // rows, which qxdisasm reads only when they are RECCNT or more.
    if (run.status != 0 || !def.count_word)
        return 0;

    fuzz::run_result again = disasm::qxdisasm_in_memory(
        fuzz::the_run(), ddf::memory_input_for(def.text, fuzz::definition_path(def), *run.output, dat, back));
    fuzz::check_run_ending(again, fuzz::disasm_banner);
    if (again.status != 0)
        fuzz::fail("qxdisasm cannot read the DAT file that qxasm wrote", &again);
    return 0;
}
