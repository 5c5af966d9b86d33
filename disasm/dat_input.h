// The DAT file as one block of bytes (mapped, or read in large reads when it
// cannot be mapped) and a cursor over it with the primitive reads of the
// record encoding: fixed-size values, compact integers and forward skips.
// Every read checks the bytes left first, so no read runs past the end.
// A file that changes while it is converted is noticed, not read past.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "compact_integer.h"
#include "file_system.h"

#include "messages.h"

namespace disasm {

// Owns the input's bytes for the whole conversion; both passes read them.
class dat_file {
public:
    dat_file() = default;
    ~dat_file();
    dat_file(const dat_file&) = delete;
    dat_file& operator=(const dat_file&) = delete;

    // Maps or reads the whole file. Returns 0, or -1; a device or a socket
    // (which might never end) is refused with a message, other failures have
    // none (the caller names the file; errno is ENOMEM when the file does not
    // fit in memory). A directory cannot be opened.
    int open(ddf::message_sink& m, const char* path);
    // Takes bytes in memory as the input instead of a file; they must
    // outlive the conversion. Nothing is ever given back or found changed.
    void view(std::span<const std::uint8_t> bytes)
    {
        data_ = bytes.data();
        size_ = bytes.size();
    }

    std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

    // Set once a mapped file was cut short under the converter: the pages it
    // lost read as zeros from then on instead of ending the process with a
    // bus error, and the conversion must fail. Cheap; call for every record.
    // Only the one guarded mapping of the process can be cut short: bytes in
    // memory and files read whole never are, whatever another run's mapping
    // meets.
    bool cut_short() const { return mapping_ && cut_short_flag != 0; }
    // Whether the file is no longer what was opened: cut short, or another
    // size or modification time now. For the end of each pass.
    bool changed() const;

    // A pass has read everything before pos: a mapping may give those pages
    // back (they fault in again from the page cache if read once more), so
    // the memory in use stays near one window instead of the file's size.
    // A file of at most two windows stays mapped whole: the passes hold that
    // much at their turn anyway (the end of one, the start of the next), and
    // the second pass then reads it without giving back and faulting in.
    // Cheap to call for every record.
    void done_before(const std::uint8_t* pos)
    {
        if (mapping_ && size_ > 2 * release_step && static_cast<std::size_t>(pos - data_) >= released_ + release_step)
            release(pos);
    }
    // Starts a new pass over the whole input.
    void rewind() { released_ = 0; }

    // Set by the bus-error handler (see cut_short), which can reach only a
    // variable of the process; cleared when a mapping takes the guard.
    static volatile std::sig_atomic_t cut_short_flag;

private:
    static constexpr std::size_t release_step = 8u << 20;  // bytes read between two releases

    void release(const std::uint8_t* pos);
    int map(std::size_t size);

    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t released_ = 0;  // bytes at the start already given back in this pass
    void* mapping_ = nullptr;   // set when data_ is a mapping of size_ bytes
    std::vector<std::uint8_t> copy_;
    int fd_ = -1;                  // kept open to notice changes
    platform::file_stamp opened_;  // of a regular file; size -1 for a pipe
};

// A read position in the input. The reads return false (or -1) at the end of
// the input and then leave the position where it was.
struct dat_cursor {
    const std::uint8_t* pos;
    const std::uint8_t* end;

    explicit dat_cursor(std::span<const std::uint8_t> bytes) : pos(bytes.data()), end(bytes.data() + bytes.size()) {}

    std::size_t left() const { return static_cast<std::size_t>(end - pos); }

    bool read(void* dest, std::size_t n)
    {
        if (left() < n)
            return false;
        if (n != 0)
            std::memcpy(dest, pos, n);
        pos += n;
        return true;
    }

    bool read_u32(std::uint32_t& v)
    {
        if (left() < 4)
            return false;
        v = static_cast<std::uint32_t>(pos[0]) | static_cast<std::uint32_t>(pos[1]) << 8 |
            static_cast<std::uint32_t>(pos[2]) << 16 | static_cast<std::uint32_t>(pos[3]) << 24;
        pos += 4;
        return true;
    }

    bool skip(std::uint64_t n)
    {
        if (left() < n)
            return false;
        pos += n;
        return true;
    }

    // One compact integer (compact_integer.h). Returns the magnitude, or -1
    // when the input ends inside it.
    std::int32_t read_compact(bool* flag = nullptr) { return ddf::decode_compact(&pos, end, flag); }
};

}  // namespace disasm
