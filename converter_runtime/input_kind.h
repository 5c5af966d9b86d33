// Which kinds of file the converters take their input from: files and pipes.
// A device or a socket (/dev/zero, a terminal) may never end, and a converter
// would read it for ever, so it is refused before anything is read.
#pragma once

#include "messages.h"

namespace ddf {

// 0 when the open descriptor fd is a regular file, a directory (its read
// fails on its own) or a pipe. For a device or a socket prints
// "<what> '<path>' is a device or a socket; only files and pipes are read."
// and returns -1; what names the input as the caller's messages do.
int check_input_kind(message_sink& m, int fd, const char* what, const char* path);

}  // namespace ddf
