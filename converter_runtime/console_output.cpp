// Console or byte stream, decided for each write (a message is rare enough).
#include "console_output.h"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "utf16_names.h"
#endif

namespace platform {

#if defined(_WIN32)

namespace {

constexpr std::size_t console_chunk = 8192;  // UTF-16 units handed to one WriteConsoleW

// The console behind stream, or nullptr when it is a pipe, a file or NUL.
HANDLE console_of(std::FILE* stream)
{
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (h == INVALID_HANDLE_VALUE || !GetConsoleMode(h, &mode))
        return nullptr;
    return h;
}

}  // namespace

void write_text(std::FILE* stream, std::string_view text)
{
    HANDLE console = console_of(stream);
    if (!console) {
        std::fwrite(text.data(), 1, text.size(), stream);
        return;
    }
    std::fflush(stream);  // nothing of it may come after this text
    std::u16string units;
    for (char16_t u : utf8_to_utf16(text)) {
        if (u == u'\n')
            units += u'\r';  // what the stream's text mode gives a pipe or a file
        units += u;
    }
    std::wstring wide(units.begin(), units.end());
    for (std::size_t at = 0; at < wide.size();) {
        DWORD n = static_cast<DWORD>(std::min(console_chunk, wide.size() - at));
        DWORD written = 0;
        if (!WriteConsoleW(console, wide.data() + at, n, &written, nullptr) || written == 0)
            return;  // a console that takes nothing has nowhere else to show it
        at += written;
    }
}

#else

void write_text(std::FILE* stream, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
}

#endif

}  // namespace platform
