// The one place where converter messages are printed. Everything goes to
// standard output except what the caller sends to standard error; a capture
// can take both over, so tests and in-process runs see exact text.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "platform.h"

namespace ddf {

struct message_capture {
    std::string out;
    std::string err;
};

// Where one run's messages go. Each run has its own, so conversions running
// at once in one process (the in-memory entries on threads) never mix them.
struct message_sink {
    message_capture* capture = nullptr;  // nullptr: the real streams
    bool to_stderr = false;              // msg and msg_line on standard error: standard output carries data
};

// Prints a formatted message exactly as given (no newline is added).
void msg(message_sink& m, const char* fmt, ...) QX_PRINTF_LIKE(2, 3);
void vmsg(message_sink& m, const char* fmt, std::va_list ap);
// Prints text as a line: the text, then one newline.
void msg_line(message_sink& m, std::string_view text);
// Prints a formatted message on standard error.
void msg_err(message_sink& m, const char* fmt, ...) QX_PRINTF_LIKE(2, 3);
void vmsg_err(message_sink& m, const char* fmt, std::va_list ap);
// Appends the formatted text to out, as msg would print it, whatever its length.
void append_format(std::string& out, const char* fmt, ...) QX_PRINTF_LIKE(2, 3);

// Sends what msg and msg_line print to standard error instead of standard
// output (on) or back (off), for a run whose standard output carries data.
void messages_to_stderr(message_sink& m, bool on);

// Sends every later message of m into *c; nullptr returns to the real streams.
// The capture in force is m.capture, so a step that silences its messages for
// a while can put it back.
void capture_messages(message_sink& m, message_capture* c);

}  // namespace ddf
