// Line splitting with the front end's one rule (CR, LF and CR LF each end a
// line; a NUL ends the text), and whole-file reading and CR LF writing for the
// editor and the logs.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "file_error.h"
#include "function_.h"
#include "text_lines.h"
#include "utf8_paths.h"

namespace quillory {

namespace {

std::error_code last_errno()
{
    return {errno, std::generic_category()};
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// `mode` is "rb" or "wb".
std::FILE* open_file(const std::string& path, const char* mode)
{
#ifdef _WIN32
    return ::_wfopen(Win32Path(path).c_str(), mode[0] == 'r' ? L"rb" : L"wb");
#else
    return std::fopen(path.c_str(), mode);
#endif
}

}  // namespace

LineList SplitLines(std::string_view bytes)
{
    if (bytes.empty())
        return {};  // memchr is not for a text that may have no storage at all
    if (const void* nul = std::memchr(bytes.data(), '\0', bytes.size()))
        bytes = bytes.substr(0, std::size_t(static_cast<const char*>(nul) - bytes.data()));

    // Line by line with memchr, which is several times faster than a loop
    // over the bytes on a large table: the next LF, then a CR before it.
    LineList lines;
    const char* const begin = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t start = 0;
    while (start < size) {
        const void* lf = std::memchr(begin + start, '\n', size - start);
        std::size_t end = lf ? std::size_t(static_cast<const char*>(lf) - begin) : size;
        if (const void* cr = std::memchr(begin + start, '\r', end - start))
            end = std::size_t(static_cast<const char*>(cr) - begin);
        lines.emplace_back(begin + start, end - start);
        if (end == size)
            break;
        start = end + 1;
        // CR LF is one break; start < size keeps the look-ahead inside the text.
        if (begin[end] == '\r' && start < size && begin[start] == '\n')
            ++start;
    }
    return lines;
}

void DropFirstLines(LineList& lines, std::size_t count)
{
    if (count >= lines.size()) {
        lines.clear();
        return;
    }
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(count));
}

LineList ReadTextLines(const std::string& path)
{
    FilePtr file(open_file(path, "rb"));
    if (!file)
        throw FileError("Cannot open file", path, last_errno());
    // Room for the whole file at once: a large table is then copied once
    // instead of with every doubling of the buffer. The size is a hint only.
    std::string bytes;
    std::error_code size_error;
    const auto size = std::filesystem::file_size(PathFromUtf8(path), size_error);
    if (!size_error && size < bytes.max_size())
        bytes.reserve(static_cast<std::size_t>(size));
    char buffer[64 * 1024];
    for (;;) {
        std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        bytes.append(buffer, got);  // got <= sizeof buffer
        if (got < sizeof buffer)
            break;
    }
    if (std::ferror(file.get()))
        throw FileError("Cannot read file", path, last_errno());
    return SplitLines(bytes);
}

void WriteTextLines(const std::string& path, const LineList& lines)
{
    FilePtr file(open_file(path, "wb"));
    if (!file)
        throw FileError("Cannot create file", path, last_errno());
    for (const std::string& line : lines) {
        if (std::fwrite(line.data(), 1, line.size(), file.get()) != line.size() ||
            std::fwrite("\r\n", 1, 2, file.get()) != 2)
            throw FileError("Cannot write file", path, last_errno());
    }
    std::FILE* raw = file.release();
    if (std::fclose(raw) != 0)
        throw FileError("Cannot write file", path, last_errno());
}

void ReplaceTextLines(const std::string& path, const LineList& lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    ReplaceFileContents(path, bytes);
}

}  // namespace quillory
