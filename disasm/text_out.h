// The in-memory text that rows are built in before they go to the output in
// large blocks: appends that grow the buffer only when a value does not fit,
// and the number formats of the table without printf.
#pragma once

#include <bit>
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

    void put_u32(std::uint32_t v)
    {
        char* p = room(number_room);
        used_ += static_cast<std::size_t>(write_decimal(p, v) - p);
    }
    void put_i32(std::int32_t v)
    {
        char* p = room(number_room);
        char* q = p;
        std::uint32_t magnitude = static_cast<std::uint32_t>(v);
        if (v < 0) {
            *q++ = '-';
            magnitude = 0u - magnitude;
        }
        used_ += static_cast<std::size_t>(write_decimal(q, magnitude) - p);
    }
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

    // The decimal digits of v at p (at most 10); returns their end. The
    // count comes from the bit length, not from a loop of comparisons, and
    // the digits go in pairs from the last.
    static char* write_decimal(char* p, std::uint32_t v)
    {
        static constexpr std::uint32_t powers_of_ten[] = {1,      10,      100,      1000,      10000,
                                                          100000, 1000000, 10000000, 100000000, 1000000000};
        if (v < 10) {
            *p = static_cast<char>('0' + v);
            return p + 1;
        }
        // 1233 / 4096 is just above log10(2): one digit too many at most.
        const std::uint32_t guess = static_cast<std::uint32_t>(32 - std::countl_zero(v)) * 1233 >> 12;
        char* const end = p + guess + (v >= powers_of_ten[guess] ? 1 : 0);
        char* q = end;
        while (v >= 100) {
            q -= 2;
            std::memcpy(q, digit_pairs + 2 * (v % 100), 2);
            v /= 100;
        }
        if (v >= 10) {
            q -= 2;
            std::memcpy(q, digit_pairs + 2 * v, 2);
        } else {
            *--q = static_cast<char>('0' + v);
        }
        return end;
    }

private:
    // "00" to "99", two characters each.
    static constexpr char digit_pairs[] = "0001020304050607080910111213141516171819"
                                          "2021222324252627282930313233343536373839"
                                          "4041424344454647484950515253545556575859"
                                          "6061626364656667686970717273747576777879"
                                          "8081828384858687888990919293949596979899";
    void put_shortest(float v);
    void grow(std::size_t n);

    std::unique_ptr<char[]> buf_;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
};

}  // namespace disasm
