// The one place where converter messages are printed. Everything goes to
// standard output except what the caller sends to standard error; a capture
// can take both over, so tests and in-process runs see exact text.
#pragma once

#include <string>
#include <string_view>

#include "platform.h"

namespace ddf {

// Prints a formatted message exactly as given (no newline is added).
void msg(const char* fmt, ...) QX_PRINTF_LIKE(1, 2);
// Prints text as a line: the text, then one newline.
void msg_line(std::string_view text);
// Prints a formatted message on standard error.
void msg_err(const char* fmt, ...) QX_PRINTF_LIKE(1, 2);
// Appends the formatted text to out, as msg would print it, whatever its length.
void append_format(std::string& out, const char* fmt, ...) QX_PRINTF_LIKE(2, 3);

struct message_capture {
    std::string out;
    std::string err;
};

// Sends what msg and msg_line print to standard error instead of standard
// output (on) or back (off), for a run whose standard output carries data.
void messages_to_stderr(bool on);

// Sends every later message into *c; nullptr returns to the real streams.
void capture_messages(message_capture* c);
// The capture in force (nullptr: the real streams), so a step that silences
// its messages for a while can put it back.
message_capture* current_capture();

}  // namespace ddf
