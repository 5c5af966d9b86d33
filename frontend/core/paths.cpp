// The directory layout below the program directory, the running program's own
// directory, and the stem and kind rules for a chosen file's name.
#include <cctype>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "paths.h"
#include "utf8_paths.h"

namespace quillory {

Paths MakePaths(std::string program_dir)
{
    if (program_dir.empty() || program_dir.substr(program_dir.size() - 1) != kSeparator)
        program_dir += kSeparator;
    Paths paths;
    paths.program = program_dir;
    paths.work = program_dir + std::string(kWorkDirName) + std::string(kSeparator);
    paths.encdec = program_dir + std::string(kEncDecDirName) + std::string(kSeparator);
    paths.converter = program_dir + std::string(kConverterDirName) + std::string(kSeparator);
    return paths;
}

std::string RunningProgramDirectory()
{
    std::string file;
#ifdef _WIN32
    // Wide, so that a folder named outside the code page comes back whole;
    // the buffer grows past MAX_PATH for a program deep in long paths.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            break;
        if (length < buffer.size()) {
            file = Utf8FromPath(std::wstring(buffer.data(), length));  // length < size: inside buffer
            break;
        }
        buffer.resize(buffer.size() * 2);  // truncated: try a larger buffer
    }
#else
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            break;
        if (static_cast<std::size_t>(length) < buffer.size()) {
            file.assign(buffer.data(), static_cast<std::size_t>(length));  // inside buffer
            break;
        }
        buffer.resize(buffer.size() * 2);  // possibly truncated: try a larger buffer
    }
#endif
    std::size_t slash = file.find_last_of(kSeparator);
    if (slash == std::string::npos)
        return std::string(".") + std::string(kSeparator);
    return file.substr(0, slash + 1);
}

std::string WorkFromToolDir()
{
    return std::string("..") + std::string(kSeparator) + std::string(kWorkDirName) + std::string(kSeparator);
}

std::string FileNameOf(const std::string& path)
{
#ifdef _WIN32
    std::size_t slash = path.find_last_of("\\/:");
#else
    std::size_t slash = path.rfind('/');
#endif
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DirectoryOf(const std::string& path)
{
    return path.substr(0, path.size() - FileNameOf(path).size());
}

std::string ExtensionOf(std::string_view file_name)
{
    std::size_t dot = file_name.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    return std::string(file_name.substr(dot + 1));
}

std::string Stem(std::string_view file_name)
{
    std::size_t dot = file_name.find('.');
    if (dot == std::string_view::npos)
        return {};
    return std::string(file_name.substr(0, dot + 1));
}

bool IsTextFileName(std::string_view file_name)
{
    std::size_t dot = file_name.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    std::string extension;
    for (char c : file_name.substr(dot))
        extension.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return extension == ".ini" || extension == ".int";
}

std::string ChronicleDirectory(Chronicle chronicle)
{
    return std::string(chronicle == Chronicle::C5 ? "C5" : "C6") + std::string(kSeparator);
}

std::string_view ChronicleEdition(Chronicle chronicle)
{
    return chronicle == Chronicle::C5 ? "Cinderveil" : "Duskmere";
}

}  // namespace quillory
