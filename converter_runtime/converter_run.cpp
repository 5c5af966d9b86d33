// One converter run from pooler set-up to pooler report.
#include "converter_run.h"

#include <cstdio>
#include <new>

#include "field_table.h"
#include "messages.h"
#include "pooler.h"
#include "value_store.h"

namespace ddf {

int run_converter(const std::function<int()>& steps)
{
    clear_field_table();
    int status = -1;
    if (pooler_setup() == 0) {
        try {
            status = steps();
        } catch (const std::bad_alloc&) {
            msg_line("Out of memory - aborting.");
            status = -1;
        }
    }
    pooler_report_and_release();
    release_all_stores();
    std::fflush(stdout);
    return status;
}

}  // namespace ddf
