// Growth of the row text and the hexadecimal and float formats.
#include "text_out.h"

#include <cmath>

namespace disasm {

void text_out::grow(std::size_t n)
{
    std::size_t want = used_ + n;
    std::size_t size = buf_.size() < 4096 ? 4096 : buf_.size();
    while (size < want)
        size *= 2;
    buf_.resize(size);
}

void text_out::put_hex(std::uint32_t v)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    char tmp[8];
    int n = 0;
    do {
        tmp[n++] = digits[v & 0xF];
        v >>= 4;
    } while (v != 0 && n < 8);
    char* p = room(8);
    for (int i = 0; i < n; ++i)
        p[i] = tmp[n - 1 - i];
    advance(static_cast<std::size_t>(n));
}

void text_out::put_float(float v)
{
    if (std::isnan(v)) {
        put(std::signbit(v) ? "-nan" : "nan");
        return;
    }
    if (std::isinf(v)) {
        put(v < 0 ? "-inf" : "inf");
        return;
    }
    // The largest float has 39 digits before the point: sign, 39, point, 6.
    static_assert(number_room >= 1 + 39 + 1 + 6);
    char* p = room(number_room);
    auto r = std::to_chars(p, p + number_room, static_cast<double>(v), std::chars_format::fixed, 6);
    advance(static_cast<std::size_t>(r.ptr - p));
}

}  // namespace disasm
