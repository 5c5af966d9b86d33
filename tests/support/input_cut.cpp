// The converter in a thread of the test, the cut in the test's own.
#include "input_cut.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace test_support {

namespace fs = std::filesystem;

bool output_has_begun(const std::string& dir, const std::vector<std::string>& known)
{
    std::error_code ec;
    // With the error_code overload a directory that cannot be opened gives an empty range instead
    // of an exception, so the answer is simply false and the caller polls again.
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        std::string name = e.path().filename().string();
        bool is_known = false;
        for (const std::string& k : known)
            is_known = is_known || k == name;
        // A file may vanish or be renamed between listing and sizing; file_size then returns the
        // largest uintmax_t, which is above 0, so only the check of ec after it keeps that from
        // counting as data.
        if (!is_known && e.file_size(ec) > 0 && !ec)
            return true;
    }
    return false;
}

cut_run run_cutting_input(const char* program, const std::vector<std::string>& args, const std::string& dir,
                          const std::vector<std::string>& known, const std::string& input, std::uintmax_t cut_size)
{
    cut_run run;
    std::atomic<bool> done{false};
    std::thread child([&] {
        run.result = run_program(program, args);
        done = true;
    });
    while (!done && !output_has_begun(dir, known))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    run.cut_in_time = !done;
    if (run.cut_in_time)
        fs::resize_file(input, cut_size);
    // The thread writes run.result and done by reference, so both must outlive it; the result is
    // complete only after the join.
    child.join();
    return run;
}

}  // namespace test_support
