// For the tests that hold a converter's run in memory to its program: the
// program's main run in this process over files with its messages captured,
// and the comparison of the two results. Header-only: it needs the
// definition library, which only the converters' tests link.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "memory_run.h"
#include "messages.h"
#include "run.h"
#include "scratch_dir.h"

namespace test_support {

using main_function = int (*)(ddf::run&, int, char**);

// Runs main_fn with argv {program, args...}. The result's output and export
// are the files at output and exported ("" for none), which are removed then.
inline ddf::memory_result run_main_over_files(main_function main_fn, std::vector<std::string> args,
                                              const std::string& output, const std::string& exported = "")
{
    args.insert(args.begin(), "program");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    ddf::memory_result r;
    auto owned_run = std::make_unique<ddf::run>();
    ddf::capture_messages(owned_run->messages, &r.messages);
    r.status = main_fn(*owned_run, static_cast<int>(args.size()), argv.data());
    r.output = read_file(output);
    std::remove(output.c_str());
    if (!exported.empty()) {
        r.exported = read_file(exported);
        std::remove(exported.c_str());
    }
    return r;
}

// The run in memory gave what the program gave over files, and an output
// exactly when it succeeded.
inline void expect_same_run(const ddf::memory_result& memory, const ddf::memory_result& files)
{
    EXPECT_EQ(memory.status, files.status);
    EXPECT_EQ(memory.messages.out, files.messages.out);
    EXPECT_EQ(memory.messages.err, files.messages.err);
    EXPECT_EQ(memory.output, files.output);
    EXPECT_EQ(memory.exported, files.exported);
    EXPECT_EQ(memory.output.has_value(), memory.status == 0);
}

}  // namespace test_support
