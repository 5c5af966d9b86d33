// Address-space limits for the memory-bound tests: a converter run under a
// limit that a POSIX shell sets (ulimit -v), so that the platform's refusal of
// a large reservation is certain; the definitions whose stores need more or
// less than that limit gives; and the space a process uses now.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "run_program.h"

namespace test_support {

// Address space the child may use, in KiB (1 GiB).
inline constexpr int address_space_kib = 1024 * 1024;

// Which sanitizer the build has (GCC's macros, clang's __has_feature).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool under_address_sanitizer = true;
#elif defined(__has_feature)
inline constexpr bool under_address_sanitizer = __has_feature(address_sanitizer);
#else
inline constexpr bool under_address_sanitizer = false;
#endif
#if defined(__SANITIZE_THREAD__)
inline constexpr bool under_thread_sanitizer = true;
#elif defined(__has_feature)
inline constexpr bool under_thread_sanitizer = __has_feature(thread_sanitizer);
#else
inline constexpr bool under_thread_sanitizer = false;
#endif

// Both sanitizers reserve more address space than the limit allows, so runs
// under the limit are skipped in such builds. ThreadSanitizer's shadow memory
// is resident too, so resident sizes say nothing about the program under it.
inline constexpr bool under_sanitizer = under_address_sanitizer || under_thread_sanitizer;

// Why a run under the limit cannot be made in this build, or nullptr when it
// can: a test skips with the reason.
inline const char* no_limited_runs()
{
#ifdef _WIN32
    return "the address-space limit is set with a POSIX shell";
#else
    if (under_sanitizer)
        return "the sanitizer reserves more address space than the limit allows";
    return nullptr;
#endif
}

// A counter and, for each (type, n), n fields of that type counted by it:
// each gets a store of 1024 elements (a counted ASCF field 64 MiB of text
// buffers, an MTX field 16 MiB, a UNICODE field 1 MiB).
std::string counted_fields(std::initializer_list<std::pair<const char*, int>> groups);

// Runs program with args through /bin/sh after lowering the address-space
// limit to address_space_kib.
program_result run_limited(const char* program, const std::vector<std::string>& args);

// Whether out ends with the converters' last line, the pooler report: the
// run reached its one exit path.
bool ends_with_pooler_report(std::string_view out);

// Bytes of address space this process uses now, for tests that lower its own
// limit a little above that; 0 where /proc/self/statm cannot be read.
std::uint64_t address_space_in_use();

// Definitions of counted fields of one type whose stores fit the limit or not.
struct memory_case {
    const char* name;
    const char* type;
    int fields;
    bool fits;  // the stores fit in the address space
};

inline constexpr memory_case memory_cases[] = {
    {"four counted ASCF fields (256 MiB)", "ASCF", 4, true},
    {"thirty-two counted ASCF fields (2 GiB)", "ASCF", 32, false},
    {"a thousand counted ASCF fields (64 GiB)", "ASCF", 1000, false},
    {"a hundred counted MTX fields (1.6 GiB)", "MTX", 100, false},
    {"a thousand counted UNICODE fields (1000 MiB and the rest)", "UNICODE", 1023, false},
};

// Runs program -d <definition> input output under the limit for each of
// memory_cases, the files in dir_path: every run ends with the pooler report;
// one whose stores fit succeeds and writes output, any other ends with status
// 255, "Out of memory", each of refusal_lines, and no output file.
void expect_store_limits(const char* program, const std::string& dir_path, const std::string& input,
                         const std::string& output, std::initializer_list<std::string_view> refusal_lines);

}  // namespace test_support
