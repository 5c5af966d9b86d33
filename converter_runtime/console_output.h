// Text for standard output and standard error. A Windows console shows
// UTF-16, so the UTF-8 names of the messages go to it through
// WriteConsoleW; a pipe or a file, and every stream elsewhere, gets the
// UTF-8 bytes as they are, which is what the front end reads.
#pragma once

#include <cstdio>
#include <string_view>

namespace platform {

// Writes text to stream (standard output or standard error).
void write_text(std::FILE* stream, std::string_view text);

}  // namespace platform
