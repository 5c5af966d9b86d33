// The DAT file being written: a large write buffer of our own in front of the
// library's output writer, which replaces the output path only when the
// whole conversion succeeded, so a failure never leaves a partial file. A
// device or FIFO as output gets the whole file at the commit, since the
// record count is patched in at its start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "output_writer.h"

namespace qxasm {

inline constexpr std::size_t out_buffer_size = 1 << 20;      // bytes buffered before a write to a file
inline constexpr std::size_t memory_buffer_size = 64 << 10;  // the same in front of a string; grows on demand

class dat_output {
public:
    dat_output();
    ~dat_output();
    dat_output(const dat_output&) = delete;
    dat_output& operator=(const dat_output&) = delete;

    // Checks that path may be replaced and creates the temporary file beside
    // it. Returns 0, or -1 after "Cannot open output DAT file '%s'.\n" (and
    // before it the directory's refusal when that was the cause).
    int open(ddf::message_sink& m, const char* path);
    // Collects everything in *sink instead of a file.
    void open_memory(std::string* sink);

    // Contiguous room for n bytes (n at most out_buffer_size); fill it, then
    // advance(n). The slow path writes the buffer out.
    unsigned char* room(std::size_t n)
    {
        if (used_ + n > capacity_)
            make_room(n);
        return buffer_.get() + used_;
    }
    void advance(std::size_t n) { used_ += n; }

    void put(const void* bytes, std::size_t n)
    {
        if (n <= capacity_) {
            std::memcpy(room(n), bytes, n);
            advance(n);
        } else {
            put_large(bytes, n);
        }
    }
    void put_u8(std::uint8_t v)
    {
        *room(1) = v;
        advance(1);
    }
    void put_u32(std::uint32_t v)
    {
        unsigned char* p = room(4);
        p[0] = static_cast<unsigned char>(v);
        p[1] = static_cast<unsigned char>(v >> 8);
        p[2] = static_cast<unsigned char>(v >> 16);
        p[3] = static_cast<unsigned char>(v >> 24);
        advance(4);
    }

    // Overwrites the first 4 bytes written with v, little-endian. 0 or -1.
    int patch_u32_at_start(std::uint32_t v);
    // A write has failed; its message has been printed.
    bool failed() const { return failed_; }
    // Writes out the rest, closes and renames onto the output path. 0, or -1
    // after a message (the temporary file is then removed).
    int commit();
    // Closes and removes the temporary file; the output path is untouched.
    void abandon();

private:
    void flush_buffer();
    void make_room(std::size_t n);
    void use_buffer(std::size_t size);
    void put_large(const void* bytes, std::size_t n);
    void write_failed();

    std::unique_ptr<unsigned char[]> buffer_;  // allocated by open or open_memory
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
    ddf::message_sink* messages_ = nullptr;  // the run's, from open on
    ddf::output_writer writer_;
    bool file_open_ = false;
    std::string* memory_ = nullptr;
    std::string held_;  // the whole file, for an output written in place
    std::string path_;
    std::string temp_path_;
    bool failed_ = false;
};

}  // namespace qxasm
