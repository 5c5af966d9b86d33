// The UNICODE and ASCF decoders behind the conversion-pass readers, written
// once for two destinations: a string element of a value store, or the row
// text itself when nothing reads the store. room(n) gives the n bytes that
// the text and its NUL go into; it may be called more than once, and the
// last call's bytes hold the text.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "char_stats.h"
#include "dat_input.h"
#include "run.h"
#include "value_store.h"

namespace disasm {

inline constexpr std::uint32_t unicode_keep_bytes = 2046;  // UNICODE bytes kept: 1023 units
inline constexpr std::int32_t ascf_keep_chars = 65536;     // ASCF characters kept of one value
// Text characters an ASCF buffer holds, leaving room for the NUL.
inline constexpr std::size_t ascf_text_room = ddf::ascf_buffer_size - 1;
static_assert(unicode_keep_bytes / 2 < ddf::unicode_buffer_size);

// Bytes room() is asked for at most: the text of a value and its NUL.
inline constexpr std::size_t unicode_room = unicode_keep_bytes / 2 + 1;
inline constexpr std::size_t ascf_room = ascf_text_room + 1;

inline void raise_limit(std::int32_t& limit, std::int32_t value)
{
    if (value > limit)
        limit = value;
}

// What a decoder gives besides its text: the characters as decoded, and the
// text's length up to its first NUL, as the table shows it.
struct decoded_text {
    char* text;
    std::int32_t count;
    std::size_t length;
};

// Every value starts as an empty text, which is what a value too short to
// read leaves.
template <typename Room>
void start_empty(Room& room, decoded_text& d)
{
    d.count = 0;
    d.length = 0;
    d.text = room(1);
    d.text[0] = '\0';
}

// One UNICODE value: truncation line above 2046 bytes, NUL-ended text. False
// when the length or the data are missing; the text is then empty.
template <typename Room>
bool decode_unicode(ddf::run& r, dat_cursor& in, Room&& room, decoded_text& d, char_stats& stats)
{
    start_empty(room, d);
    std::int32_t& count = d.count;
    char*& text = d.text;
    std::uint32_t length;
    if (!in.read_u32(length))
        return false;
    std::uint32_t keep = length;
    if (length > unicode_keep_bytes) {
        ddf::msg_line(r, "Found too large unicode string. Truncating.");
        keep = unicode_keep_bytes;
    }
    if (keep == 0)
        return true;
    std::size_t units = keep / 2;
    count = static_cast<std::int32_t>(units);
    if (in.left() < keep)
        return false;
    const std::uint8_t* src = in.pos;
    in.pos += keep;
    in.skip(length - keep);
    text = room(units + 1);
    d.length = convert_wide(text, src, units, stats);  // an odd last byte is dropped
    text[units] = '\0';
    raise_limit(stats.counters.max_unicode_len, count);
    return true;
}

// One ASCF value (8-bit or, with the flag, UTF-16), truncated to 65536
// characters with a line, of which the text keeps the first 65535.
template <typename Room>
bool decode_ascf(ddf::run& r, dat_cursor& in, Room&& room, decoded_text& d, char_stats& stats)
{
    start_empty(room, d);
    std::int32_t& count = d.count;
    char*& text = d.text;
    bool wide = false;
    std::int32_t length = in.read_compact(&wide);
    if (length < 0)
        return false;
    std::int32_t keep = length;
    if (length > ascf_keep_chars) {
        ddf::msg_line(r, "Found too large ASCF string. Truncating.");
        keep = ascf_keep_chars;
    }
    if (keep == 0)
        return true;
    count = keep;
    std::size_t unit = wide ? 2 : 1;
    std::size_t bytes = unit * static_cast<std::size_t>(keep);
    if (in.left() < bytes)
        return false;
    const std::uint8_t* src = in.pos;
    in.pos += bytes;
    in.skip(unit * static_cast<std::size_t>(length - keep));
    // A value of exactly 65536 characters without a NUL among them would fill
    // the whole buffer; its last character is dropped to keep the text ended.
    std::size_t chars = std::min(static_cast<std::size_t>(keep), ascf_text_room);
    text = room(chars + 1);
    d.length = wide ? convert_wide(text, src, chars, stats) : convert_bytes(text, src, chars, stats);
    text[chars] = '\0';
    if (length == keep && chars < static_cast<std::size_t>(keep) && d.length == chars) {
        // The dropped character was shown text, not the NUL: say so as for
        // longer values (which have had their line above).
        const std::uint8_t* dropped = src + unit * chars;
        if (dropped[0] != 0 || (wide && dropped[1] != 0))
            ddf::msg_line(r, "Found too large ASCF string. Truncating.");
    }
    raise_limit(stats.counters.max_ascf_len, keep - 1);
    return true;
}

}  // namespace disasm
