// The qxdiff driver. The command line is read before the banner is printed:
// when the difference table goes to standard output, every message goes to
// standard error instead, so the table stays a table.
#include "driver.h"

#include <string>

#include "change_apply.h"
#include "converter_run.h"
#include "definition_loader.h"
#include "diff_cli.h"
#include "messages.h"
#include "table_compare.h"

namespace qxdiff {

namespace {

void print_banner()
{
    ddf::msg_line("\nQx diff 0.98 by Norvik.\n");
}

int run_steps(const diff_command& cmd)
{
    value_rules rules;
    if (cmd.ddf_path) {
        if (ddf::load_definition(cmd.ddf_path, true) != 0)
            return -1;
        rules.by_value = true;
        rules.with_tolerance = cmd.with_tolerance;
        rules.tolerance = cmd.tolerance;
    }
    return cmd.apply ? apply_changes(cmd, rules) : compare_tables(cmd, rules);
}

}  // namespace

int qxdiff_main(int argc, char** argv)
{
    ddf::message_capture early;
    diff_command cmd;
    ddf::capture_messages(&early);
    const int parsed = parse_diff_command(argc, argv, cmd);
    ddf::capture_messages(nullptr);
    const bool table_on_stdout = parsed == 0 && !cmd.help && !cmd.apply && !cmd.output_path;
    ddf::messages_to_stderr(table_on_stdout);
    print_banner();
    ddf::msg("%s", early.out.c_str());
    if (parsed != 0 || cmd.help) {
        ddf::messages_to_stderr(false);
        return parsed != 0 ? status_trouble : status_same;
    }
    const int status = ddf::run_converter([&] { return run_steps(cmd); });
    ddf::messages_to_stderr(false);
    if (status < 0)
        return status_trouble;
    return status == 0 ? status_same : status_differ;
}

}  // namespace qxdiff
