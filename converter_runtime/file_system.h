// The file-system calls of the converters, each in its POSIX and its Windows
// form: opening for reading, file identity and change stamps, symbolic
// links, temporary files, flushing to the disk and the replacing rename. The
// writer's policy (what to call when) lives in output_writer.cpp.
// Every path is UTF-8; on Windows it reaches the system as UTF-16 through
// the wide-character calls, with the \\?\ form where it is too long for the
// others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {

// Symbolic links followed before giving up (what Linux allows on a lookup).
inline constexpr int max_link_depth = 40;

// The directory part of path with its separator ("" for a bare name).
std::string directory_part(const std::string& path);

// Where writing to path lands: symbolic links followed one by one, a relative
// link target taken from the link's own directory, so that a dangling link
// gives the file it would create. path itself where it is no link, and on
// Windows, whose runtime follows links itself.
std::string resolve_links(const std::string& path);

// Whether a and b name one file, links resolved: by file identity (device and
// inode; volume serial number and file index on Windows) when both exist,
// otherwise by the identity of their directories and equal final names, so
// "./t.txt" and "t.txt" are one name before the file exists too. Windows
// compares final names as it opens them: without case and without trailing
// dots and spaces ("OUT.txt. " is out.txt).
bool same_file(const char* a, const char* b);

#ifdef _WIN32
// The UTF-16 path for a wide-character call. One whose absolute form is too
// long for the plain calls is made absolute by GetFullPathNameW, which also
// does what the system does to a plain path ("/" to "\", "." and ".."
// resolved, trailing dots and spaces removed), and given the \\?\ prefix
// (\\?\UNC\ for a share), which takes the path as it stands; a path in
// either prefixed form already stays as it is.
std::wstring win32_path(std::wstring path);
#endif

// Opens path for reading: a C stream in mode "r" or "rb", or a binary
// descriptor. nullptr or -1 with errno.
std::FILE* open_stream(const char* path, const char* mode);
int open_for_reading(const char* path);

// Size and modification time of an open file, to notice another program
// changing it while it is read. size is -1 for what is no regular file (a
// pipe), which has no such stamp.
struct file_stamp {
    long long size = -1;
    long long seconds = 0;
    long nanoseconds = 0;
    bool operator==(const file_stamp&) const = default;
};
// 0, or -1 when the file's facts cannot be had.
int stamp_of(int fd, file_stamp& stamp);

enum class file_kind { missing, regular, directory, special };

// What stands at a path (links followed) that a writer must respect.
struct file_facts {
    file_kind kind = file_kind::missing;
    bool writable = false;  // by this process
    unsigned mode = 0;      // permission bits (POSIX)
    long long owner = -1;   // user and group ids (POSIX)
    long long group = -1;
};
file_facts inspect(const char* path);

// Creates a new file named directory_part(beside) + prefix + six random
// letters or digits, for writing only by this process. Returns its
// descriptor and sets temp_path, or -1 with errno (about the directory: it
// is missing, or may not be written).
int create_temp_beside(const std::string& beside, const char* prefix, std::string& temp_path);
// Opens an existing file for writing without truncating it (devices, FIFOs).
int open_for_writing(const char* path);

// Writes all n bytes at the current position (at offset for write_at).
// 0, or -1 with errno; a write that makes no progress counts as ENOSPC.
int write_all(int fd, const void* bytes, std::size_t n);
int write_at(int fd, std::uint64_t offset, const void* bytes, std::size_t n);

// Flushes the file's data to the disk. 0, or -1 with errno.
int sync_file(int fd);
// Asks the system to start writing the file's dirty pages of the given range
// to the disk now, without waiting, so that the final sync_file has little
// left to wait for. Best effort: where the system offers no such call it
// does nothing.
void start_writeback(int fd, std::uint64_t offset, std::uint64_t bytes);
// Gives a new file the owner, group and mode of the file it replaces (the
// owner only where the process may set it), or, with nothing replaced, the
// mode that the umask leaves of 0666.
void take_over_attributes(int fd, const file_facts& replaced);
int close_file(int fd);  // 0, or -1 with errno

// Renames from to to, replacing a file of that name in one step. 0, or -1
// with errno.
int replace_file(const char* from, const char* to);
// The directory that holds path, as a name to show: its directory part
// without the final separator, "." for a bare name.
std::string directory_name(const std::string& path);
// Flushes the directory holding path, so a rename into it survives a crash.
// Best effort: the rename is done whatever this finds.
void sync_directory_of(const std::string& path);
void remove_file(const char* path);

}  // namespace platform
