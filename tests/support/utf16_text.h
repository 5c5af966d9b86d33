// Text as an editor saves it in UTF-16, for the tests of the readers that
// recognise such tables: each byte of a Latin-1 text becomes one code unit.
#pragma once

#include <string>
#include <string_view>

namespace test_support {

inline std::string utf16_units(std::string_view latin1, bool little_endian)
{
    std::string bytes;
    bytes.reserve(2 * latin1.size());
    for (char c : latin1) {
        bytes.push_back(little_endian ? c : '\0');
        bytes.push_back(little_endian ? '\0' : c);
    }
    return bytes;
}

}  // namespace test_support
