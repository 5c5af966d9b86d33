// What differs between the platforms the converters are built for, kept in
// this one header: the printf dialect that format checks assume, a getopt that
// accepts options after file names, and the platform's text line end and
// program-file suffix (which tests use to state their expectations).
#pragma once

#include <cstdio>
#include <getopt.h>

#if defined(__MINGW32__)
// mingw's printf family is its C99 one (libstdc++ switches it on), so %zu and
// %lld work; the compiler must check formats in that dialect, not Microsoft's.
#define QX_PRINTF_FORMAT __MINGW_PRINTF_FORMAT
#else
#define QX_PRINTF_FORMAT printf
#endif
// Marks a printf-like function: fmt is the format's argument index, first the
// index of the first value (1-based).
#define QX_PRINTF_LIKE(fmt, first) __attribute__((format(QX_PRINTF_FORMAT, fmt, first)))

namespace platform {

// getopt() with argument permutation, so options may follow the file names.
// glibc's getopt() permutes; mingw's is the BSD one, which stops at the first
// non-option, but its getopt_long() permutes, and with no long options it
// otherwise behaves as getopt() (leading ':' in optstring, optind = 0 resets).
inline int getopt_permuting(int argc, char* const argv[], const char* optstring)
{
#if defined(__MINGW32__)
    static const option no_long_options[] = {{nullptr, 0, nullptr, 0}};
    return getopt_long(argc, argv, optstring, no_long_options, nullptr);
#else
    return getopt(argc, argv, optstring);
#endif
}

#if defined(_WIN32)
// What a line feed becomes in a file written in text mode.
inline constexpr char text_line_end[] = "\r\n";
// Appended to a program's name to give its file name.
inline constexpr char exe_suffix[] = ".exe";
#else
inline constexpr char text_line_end[] = "\n";
inline constexpr char exe_suffix[] = "";
#endif

}  // namespace platform
