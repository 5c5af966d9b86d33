// What differs between the platforms the converters are built for, kept here
// (file-system calls are in file_system.h): the printf dialect that format
// checks assume, and what text mode does to line ends and Ctrl-Z.
#pragma once

#include <cstdio>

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

#if defined(_WIN32)
// What a line feed becomes in a file written in text mode.
inline constexpr char text_line_end[] = "\r\n";
// Whether reading in text mode ends at a Ctrl-Z (byte 26), as if the file
// ended there.
inline constexpr bool text_mode_ends_at_ctrl_z = true;
#else
inline constexpr char text_line_end[] = "\n";
inline constexpr bool text_mode_ends_at_ctrl_z = false;
#endif

}  // namespace platform
