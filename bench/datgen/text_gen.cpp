// Text generator: a syllable word maker, three text styles, and per-charset
// seasoning that replaces some characters by ones from outside ASCII.
#include "text_gen.h"

#include <array>
#include <string_view>

namespace datgen {

namespace {

// Makes random texts in two passes. ascii_text first builds a base of exactly the drawn length
// from the syllable and path tables, then text8 or text16 walks over it and replaces a small share
// of the characters one for one, so the length never changes. unit_allowed holds the rule of each
// charset, and any_allowed draws until a character passes it. All randomness comes from the
// caller's rng, so a changed table, threshold or order of draws gives different texts for the same
// seed.
constexpr std::array<std::string_view, 20> onsets = {"k",  "r",  "t",  "s",  "m", "n", "v", "d", "l",  "g",
                                                     "th", "dr", "sh", "br", "z", "h", "p", "f", "gr", ""};
// No entry is empty, unlike in onsets, so every syllable adds at least one character and the
// filling loops in ascii_text come to an end.
constexpr std::array<std::string_view, 10> vowels = {"a", "e", "i", "o", "u", "ae", "ia", "or", "en", "y"};
constexpr std::array<std::string_view, 8> extensions = {"dds", "tga", "msh", "ani", "bmp", "wav", "skn", "efx"};
constexpr std::array<std::string_view, 8> directories = {"data",   "item", "texture", "mesh",
                                                         "effect", "ui",   "sound",   "npc"};

// Latin-1 letters, 0xC0..0xFF but the multiplication and division signs.
std::uint8_t latin1_letter(rng& r)
{
    // Only 2 of the 64 values are refused, so a second draw is rare.
    for (;;) {
        const auto b = static_cast<std::uint8_t>(r.range(0xC0, 0xFF));
        if (b != 0xD7 && b != 0xF7)
            return b;
    }
}

void append_word(rng& r, std::string& out, bool capital)
{
    const auto syllables = r.range(1, 3);
    // out may already hold earlier words; start marks the new one, so that only its first letter
    // is capitalized.
    const std::size_t start = out.size();
    for (std::int64_t i = 0; i < syllables; ++i) {
        out += onsets[r.below(onsets.size())];
        out += vowels[r.below(vowels.size())];
    }
    if (capital && out.size() > start && out[start] >= 'a' && out[start] <= 'z')
        out[start] = static_cast<char>(out[start] - 'a' + 'A');
}

// An ASCII text of exactly n characters in the given style.
std::string ascii_text(rng& r, text_style style, std::size_t n)
{
    std::string out;
    // The extra room takes the overshoot of a usual last piece, which the resize at the end cuts
    // off again.
    out.reserve(n + 24);
    switch (style) {
    case text_style::words:
        while (out.size() < n) {
            // True for the first word and after ". ", but not after ", " or a plain space.
            const bool sentence_start =
                out.empty() || (out.size() >= 2 && out.back() == ' ' && out[out.size() - 2] == '.');
            append_word(r, out, sentence_start || r.chance(10));
            if (r.chance(4))
                out += std::to_string(r.range(1, 500));
            // The second roll happens only if the first fails: 12 percent full stops, about 5
            // percent commas (6 percent of the other 88), and otherwise a space.
            out += r.chance(12) ? ". " : (r.chance(6) ? ", " : " ");
        }
        break;
    case text_style::path:
        // Each round adds a directory and, in 60 percent of cases, a file name, as in
        // item\karo_12.dds. If the text is still too short, the path simply goes on with another
        // directory.
        while (out.size() < n) {
            out += directories[r.below(directories.size())];
            out += '\\';
            if (r.chance(60)) {
                append_word(r, out, false);
                out += '_';
                out += std::to_string(r.range(0, 9999));
                out += '.';
                out += extensions[r.below(extensions.size())];
                if (out.size() < n)
                    out += '\\';
            }
        }
        break;
    case text_style::name:
        while (out.size() < n) {
            append_word(r, out, false);
            out += r.chance(50) ? "_" : std::to_string(r.range(0, 99));
        }
        break;
    }
    // Cuts the last piece wherever n falls, so a word or extension can end in the middle. For n =
    // 0 the loops do not run and the text is empty.
    out.resize(n);
    return out;
}

// One character of cs drawn from its whole allowed range.
std::uint16_t any_allowed(rng& r, charset cs)
{
    // For wide_mixed every 16-bit unit but the refused ones can come up, unpaired surrogates
    // included.
    const std::int64_t top = cs == charset::wide_mixed ? 0xFFFF : 0xFF;
    for (;;) {
        const auto u = static_cast<std::uint16_t>(r.range(1, top));
        if (unit_allowed(cs, u))
            return u;
    }
}

// Characters of some scripts and symbol blocks that the table shows as
// look-alikes or as '-'.
std::uint16_t foreign_unit(rng& r)
{
    // The six ranges are equally likely whatever their size. All lie above 0xFF, clear of the
    // units that wide_mixed refuses, so text16 stores the result without a check.
    switch (r.below(6)) {
    case 0:
        return static_cast<std::uint16_t>(r.range(0x0410, 0x044F));  // Cyrillic letters
    case 1:
        return static_cast<std::uint16_t>(r.range(0x4E00, 0x9FFF));  // CJK ideographs
    case 2:
        return static_cast<std::uint16_t>(r.range(0xAC00, 0xD7A3));  // Hangul syllables
    case 3:
        return static_cast<std::uint16_t>(r.range(0x2010, 0x2027));  // dashes and quotes
    case 4:
        return static_cast<std::uint16_t>(r.range(0x3001, 0x301F));  // CJK punctuation
    default:
        return static_cast<std::uint16_t>(r.range(0x0391, 0x03C9));  // Greek
    }
}

std::size_t draw_length(rng& r, const value_gen& gen)
{
    // An empty text is possible even when gen.lo is above 0. Otherwise gen.lo must not exceed
    // gen.hi.
    if (gen.zero_percent > 0 && r.chance(gen.zero_percent))
        return 0;
    return static_cast<std::size_t>(r.range(gen.lo, gen.hi));
}

}  // namespace

bool unit_allowed(charset cs, std::uint16_t unit)
{
    if (unit == 0)
        return false;
    switch (cs) {
    case charset::clean8:
        return unit <= 0xFF && unit != 9 && unit != 10 && unit != 13 && unit != 171 && unit != 172 && unit != 187;
    case charset::clean16:
        return unit <= 0xFF && unit != 9 && unit != 10 && unit != 13 && unit != 160 && unit != 171 && unit != 172 &&
               unit != 187;
    case charset::ctrl8:
        return unit <= 0xFF && unit != 171 && unit != 172 && unit != 187;
    case charset::wide_mixed:
        return unit != 0xAB && unit != 0xAC && unit != 0xBB;
    }
    // Reached only for a value outside the enumerators, which then allows nothing.
    return false;
}

std::string text8(rng& r, const value_gen& gen)
{
    const std::size_t n = draw_length(r, gen);
    std::string out = ascii_text(r, gen.style, n);
    for (char& c : out) {
        // Per thousand characters, about 15 become accented letters, 5 any character of the set
        // and, for ctrl8, 10 a tab, line feed or CR. The accented letters start at 0xC0, above
        // every value the 8-bit sets refuse.
        const auto roll = r.below(1000);
        if (roll < 15)
            c = static_cast<char>(latin1_letter(r));
        else if (roll < 20)
            c = static_cast<char>(any_allowed(r, gen.cs));
        else if (roll < 30 && gen.cs == charset::ctrl8)
            c = "\t\n\r"[r.below(3)];
    }
    return out;
}

std::vector<std::uint16_t> text16(rng& r, const value_gen& gen)
{
    const std::size_t n = draw_length(r, gen);
    const std::string base = ascii_text(r, gen.style, n);
    // Copies each ASCII byte into one 16-bit unit, so n counts units.
    std::vector<std::uint16_t> out(base.begin(), base.end());
    const bool wide = gen.cs == charset::wide_mixed;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // One roll decides per position. For wide_mixed, 60 in 1000 start a foreign run of 1 to 8
        // units, so the share of foreign units is well above 6 percent.
        const auto roll = r.below(1000);
        if (roll < 15) {
            out[i] = latin1_letter(r);
        } else if (roll < 20) {
            out[i] = any_allowed(r, gen.cs);
        } else if (wide && roll < 80) {
            // Foreign text comes in runs, as a translated word would.
            const std::size_t run_end = std::min(out.size(), i + static_cast<std::size_t>(r.range(1, 8)));
            // The run moves the outer index itself, and run_end is capped at the size, so a run
            // near the end is cut short and the text does not grow.
            for (; i < run_end; ++i)
                out[i] = foreign_unit(r);
            // Steps back to the last unit of the run, as the outer ++i would otherwise pass over
            // the unit after it. The run has at least one unit, so i cannot drop below 0.
            --i;
        } else if (wide && roll < 85) {
            out[i] = "\t\n\r"[r.below(3)];
        }
    }
    return out;
}

}  // namespace datgen
