// Message output with an optional in-memory capture.
#include "messages.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "console_output.h"

namespace ddf {

namespace {

// Where this thread's messages go: each conversion running in a process
// (the in-memory entries, on threads of their own) captures its own.
thread_local message_capture* capture = nullptr;
thread_local std::FILE* (*log_stream)() = [] { return stdout; };

// The formatted text, in small when it fits (every message but the longest)
// and in big otherwise; empty on a format error.
std::string_view vformat(char (&small)[512], std::vector<char>& big, const char* fmt, std::va_list ap)
{
    std::va_list again;
    va_copy(again, ap);
    int n = std::vsnprintf(small, sizeof small, fmt, ap);
    std::string_view text;
    if (n >= 0 && static_cast<std::size_t>(n) < sizeof small) {
        text = std::string_view(small, static_cast<std::size_t>(n));
    } else if (n >= 0) {
        big.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), fmt, again);
        text = std::string_view(big.data(), static_cast<std::size_t>(n));
    }
    va_end(again);
    return text;
}

void vput(std::FILE* stream, std::string* sink, const char* fmt, std::va_list ap)
{
    char small[512];
    std::vector<char> big;
    std::string_view text = vformat(small, big, fmt, ap);
    if (sink)
        sink->append(text);
    else
        platform::write_text(stream, text);
}

}  // namespace

void msg(const char* fmt, ...)
{
    std::va_list ap;
    va_start(ap, fmt);
    vput(log_stream(), capture ? &capture->out : nullptr, fmt, ap);
    va_end(ap);
}

void msg_line(std::string_view text)
{
    if (capture) {
        capture->out.append(text);
        capture->out.push_back('\n');
        return;
    }
    std::FILE* stream = log_stream();
    platform::write_text(stream, text);
    platform::write_text(stream, "\n");
}

void msg_err(const char* fmt, ...)
{
    // Standard error is unbuffered while standard output may not be; flush
    // first so that a terminal shows both in the order they were printed.
    if (!capture)
        std::fflush(stdout);
    std::va_list ap;
    va_start(ap, fmt);
    vput(stderr, capture ? &capture->err : nullptr, fmt, ap);
    va_end(ap);
}

void append_format(std::string& out, const char* fmt, ...)
{
    char small[512];
    std::vector<char> big;
    std::va_list ap;
    va_start(ap, fmt);
    out.append(vformat(small, big, fmt, ap));
    va_end(ap);
}

void messages_to_stderr(bool on)
{
    std::fflush(stdout);
    if (on)
        log_stream = [] { return stderr; };
    else
        log_stream = [] { return stdout; };
}

void capture_messages(message_capture* c)
{
    if (!c)
        std::fflush(stdout);
    capture = c;
}

}  // namespace ddf

namespace ddf {

message_capture* current_capture()
{
    return capture;
}

}  // namespace ddf
