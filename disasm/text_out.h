// The in-memory text that rows are built in before they go to the output in
// large blocks: appends that grow the buffer only when a value does not fit,
// and the number formats of the table without printf.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace disasm {

inline constexpr std::size_t number_room = 64;  // bytes that any one formatted number fits in

class text_out {
public:
    // The buffer is not zero-filled: only what was put is ever read.
    explicit text_out(std::size_t capacity = 0) : buf_(capacity ? new char[capacity] : nullptr), capacity_(capacity) {}

    // Room for n more bytes at the end; write them, then advance(n).
    char* room(std::size_t n)
    {
        if (capacity_ - used_ < n)
            grow(n);
        return buf_.get() + used_;
    }
    void advance(std::size_t n) { used_ += n; }

    void put(std::string_view s)
    {
        if (s.empty())
            return;
        std::memcpy(room(s.size()), s.data(), s.size());
        used_ += s.size();
    }
    void put(char c)
    {
        *room(1) = c;
        ++used_;
    }

    void put_u32(std::uint32_t v) { put_int(v); }
    void put_i32(std::int32_t v) { put_int(v); }
    // "%X": upper-case hexadecimal without prefix or leading zeros.
    void put_hex(std::uint32_t v);
    // "%.6f" of the float widened to double where that text reads back as
    // the same float; otherwise the shortest text that does ("0.33333334",
    // "1e-07"), so that no value changes on its way through the table. The
    // sign of -0.0 is kept. Non-finite values are written "inf", "-inf",
    // "nan" and "-nan" (a NaN's payload is not kept).
    void put_float(float v);

    std::string_view view() const { return {buf_.get(), used_}; }
    std::size_t size() const { return used_; }
    void clear() { used_ = 0; }

private:
    template <typename T>
    void put_int(T v)
    {
        char* p = room(number_room);
        used_ += static_cast<std::size_t>(std::to_chars(p, p + number_room, v).ptr - p);
    }
    void put_shortest(float v);
    void grow(std::size_t n);

    std::unique_ptr<char[]> buf_;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
};

}  // namespace disasm
