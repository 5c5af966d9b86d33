// The output of a conversion, for both converters: a large write buffer of
// our own in front of the output writer, which replaces the output path only
// when the whole conversion succeeded, so a failure never leaves a partial
// file; or a string that collects everything instead. The object that opens
// the output prints every failure of it, once, in the converters' words:
// "Cannot open <what> '<path>'.\n", "Cannot write <what> '<path>' (<reason>).\n"
// and, for a failed rename, the verb the output was given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "output_writer.h"

namespace ddf {

inline constexpr std::size_t out_buffer_size = 1 << 20;      // bytes buffered before a write to a file
inline constexpr std::size_t memory_buffer_size = 64 << 10;  // the same in front of a string; grows on demand

// What tells one converter's output from the other's.
struct output_kind {
    const char* temp_prefix;  // of the temporary file beside the output
    const char* what;         // the output as the messages name it
    const char* rename_verb;  // "Cannot <verb> <what> ..." when the final rename fails
    bool rewrites_start;      // the first bytes are patched at the end: a device or FIFO gets the whole file at commit
};

class buffered_output {
public:
    explicit buffered_output(const output_kind& kind) : kind_(kind) {}
    ~buffered_output();
    buffered_output(const buffered_output&) = delete;
    buffered_output& operator=(const buffered_output&) = delete;

    // Checks that path may be replaced and creates the temporary file beside
    // it. Returns 0, or -1 after "Cannot open <what> '%s'.\n" (and before it
    // the directory's refusal when that was the cause).
    int open(message_sink& m, const char* path);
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

    // A block at least as large as the buffer goes out without a copy.
    void put(const void* bytes, std::size_t n)
    {
        if (n <= capacity_ - used_) {
            if (n != 0)
                std::memcpy(buffer_.get() + used_, bytes, n);
            used_ += n;
        } else {
            put_slow(bytes, n);
        }
    }
    void put(std::string_view s) { put(s.data(), s.size()); }
    // A block built elsewhere goes out as it is, after what is buffered: an
    // output written only this way never touches its buffer.
    void put_block(std::string_view s)
    {
        flush_buffer();
        send(s.data(), s.size());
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
    void put_slow(const void* bytes, std::size_t n);
    void send(const void* bytes, std::size_t n);
    void write_failed();

    output_kind kind_;
    std::unique_ptr<unsigned char[]> buffer_;  // allocated when first needed
    std::size_t capacity_ = 0;
    std::size_t block_size_ = out_buffer_size;  // the buffer's size once allocated
    std::size_t used_ = 0;
    message_sink* messages_ = nullptr;  // the run's, from open on
    output_writer writer_;
    bool file_open_ = false;
    std::string* memory_ = nullptr;
    std::string held_;  // the whole file, for an output written in place whose start is rewritten
    std::string path_;
    bool failed_ = false;
};

}  // namespace ddf
