// The checks that hold for every converter run.
#include "run_checks.h"

#include <string_view>

namespace fuzz {

// Checks the output text from both ends, banner first and pooler report last, so that on failure
// the space between them can be tested for a message.
void check_run_ending(const run_result& run, const std::string& banner)
{
    if (run.status != 0 && run.status != -1)
        fail("status neither 0 nor -1", &run);
    const std::string& out = run.messages.out;
    if (out.compare(0, banner.size(), banner) != 0)
        fail("the run does not begin with its banner", &run);
    std::size_t last = out.rfind("Total allocated by pooler: ");
    // The first newline after the last report must be the final character, so text after the
    // report fails.
    if (last == std::string::npos || out.find('\n', last) != out.size() - 1)
        fail("the pooler report is not the last line", &run);
    if (run.status == 0) {
        if (!run.output)
            fail("success without an output", &run);
        return;
    }
    // A report starting right where the banner ends means nothing was printed between them, so the
    // message must be in err.
    if (last == banner.size() && run.messages.err.empty())
        fail("failure without a message", &run);
    if (run.output || run.exported)
        fail("a failed conversion left an output", &run);
}

}  // namespace fuzz
