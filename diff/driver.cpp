// The qxdiff driver. The command line is read before the banner is printed:
// when the difference table goes to standard output, every message goes to
// standard error instead, so the table stays a table.
#include "driver.h"

#include <cstdio>
#include <memory>
#include <string>

#include "change_apply.h"
#include "converter_run.h"
#include "definition_loader.h"
#include "diff_cli.h"
#include "run.h"
#include "table_compare.h"

namespace qxdiff {

namespace {

void print_banner(ddf::run& r)
{
    ddf::msg_line(r, "\nQx diff 0.98 by Norvik.\n");
}

int run_steps(ddf::run& r, const diff_command& cmd)
{
    value_rules rules;
    if (cmd.ddf_path) {
        if (ddf::load_definition(r, cmd.ddf_path, true) != 0)
            return -1;
        rules.by_value = true;
        rules.with_tolerance = cmd.with_tolerance;
        rules.tolerance = cmd.tolerance;
    }
    return cmd.apply ? apply_changes(r, cmd, rules) : compare_tables(r, cmd, rules);
}

}  // namespace

int qxdiff_main(int argc, char** argv)
{
    auto r = std::make_unique<ddf::run>();
    ddf::message_capture early;
    diff_command cmd;
    ddf::capture_messages(r->messages, &early);
    const int parsed = parse_diff_command(*r, argc, argv, cmd);
    ddf::capture_messages(r->messages, nullptr);
    const bool table_on_stdout = parsed == 0 && !cmd.help && !cmd.apply && !cmd.output_path;
    ddf::messages_to_stderr(r->messages, table_on_stdout);
    print_banner(*r);
    ddf::msg(*r, "%s", early.out.c_str());
    if (parsed != 0 || cmd.help) {
        std::fflush(stdout);
        return parsed != 0 ? status_trouble : status_same;
    }
    const int status = ddf::run_converter(*r, [&] { return run_steps(*r, cmd); });
    if (status < 0)
        return status_trouble;
    return status == 0 ? status_same : status_differ;
}

}  // namespace qxdiff
