// Bytes as lower-case hex digits, the form in which the runner tests hand
// arbitrary bytes to capture_child on its command line.
#pragma once

#include <string>
#include <string_view>

namespace test_support {

inline std::string hex(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * bytes.size());
    for (unsigned char c : bytes) {
        text.push_back(digits[c >> 4]);
        text.push_back(digits[c & 15]);
    }
    return text;
}

}  // namespace test_support
