// Names between UTF-8, which the converters use inside, and UTF-16, which the
// Windows API takes: file names and command-line arguments both ways without
// loss (an unpaired surrogate, legal in a Windows file name, is carried as
// its three-byte form), and message text for a console, where bytes that are
// not UTF-8 (a Latin-1 field name or cell) show as the Latin-1 letters.
// Pure conversions: no platform call, so every platform tests them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// UTF-16 to UTF-8; an unpaired surrogate becomes its own three bytes.
std::string utf16_to_utf8(std::u16string_view units);

// The inverse of utf16_to_utf8 for every string it gives. A byte that
// begins no valid sequence becomes the code unit of the same value, so
// nothing is dropped (a name given in UTF-8 never holds one).
std::u16string utf8_to_utf16(std::string_view bytes);

// Arguments as the converters read them: UTF-8 strings, kept alive with the
// array of pointers that a main function's argv is.
// Unit is wchar_t for a Windows wmain (16 bits there) or char16_t.
class utf8_arguments {
public:
    template <typename Unit>
    utf8_arguments(int argc, const Unit* const* argv)
    {
        static_assert(sizeof(Unit) == sizeof(char16_t));
        for (int i = 0; i < argc && argv[i]; ++i) {
            std::u16string units;
            for (const Unit* u = argv[i]; *u; ++u)
                units += static_cast<char16_t>(*u);
            strings_.push_back(utf16_to_utf8(units));
        }
        for (std::string& s : strings_)
            pointers_.push_back(s.data());
        pointers_.push_back(nullptr);
    }
    utf8_arguments(const utf8_arguments&) = delete;
    utf8_arguments& operator=(const utf8_arguments&) = delete;

    int argc() const { return static_cast<int>(strings_.size()); }
    char** argv() { return pointers_.data(); }

private:
    std::vector<std::string> strings_;
    std::vector<char*> pointers_;  // into strings_, then a null pointer
};

// A Windows wmain's whole body: run with the arguments as UTF-8.
template <typename Unit>
int run_with_utf8_arguments(int argc, const Unit* const* argv, int (*run)(int, char**))
{
    utf8_arguments args(argc, argv);
    return run(args.argc(), args.argv());
}

}  // namespace platform
