// Message output with an optional in-memory capture.
#include "messages.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "console_output.h"

namespace ddf {

namespace {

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

std::FILE* log_stream(const message_sink& m)
{
    return m.to_stderr ? stderr : stdout;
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

void vmsg(message_sink& m, const char* fmt, std::va_list ap)
{
    vput(log_stream(m), m.capture ? &m.capture->out : nullptr, fmt, ap);
}

void msg(message_sink& m, const char* fmt, ...)
{
    std::va_list ap;
    va_start(ap, fmt);
    vmsg(m, fmt, ap);
    va_end(ap);
}

void msg_line(message_sink& m, std::string_view text)
{
    if (m.capture) {
        m.capture->out.append(text);
        m.capture->out.push_back('\n');
        return;
    }
    std::FILE* stream = log_stream(m);
    platform::write_text(stream, text);
    platform::write_text(stream, "\n");
}

void vmsg_err(message_sink& m, const char* fmt, std::va_list ap)
{
    // Standard error is unbuffered while standard output may not be; flush
    // first so that a terminal shows both in the order they were printed.
    if (!m.capture)
        std::fflush(stdout);
    vput(stderr, m.capture ? &m.capture->err : nullptr, fmt, ap);
}

void msg_err(message_sink& m, const char* fmt, ...)
{
    std::va_list ap;
    va_start(ap, fmt);
    vmsg_err(m, fmt, ap);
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

void messages_to_stderr(message_sink& m, bool on)
{
    std::fflush(stdout);
    m.to_stderr = on;
}

void capture_messages(message_sink& m, message_capture* c)
{
    if (!c)
        std::fflush(stdout);
    m.capture = c;
}

}  // namespace ddf
