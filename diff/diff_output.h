// Where qxdiff's tables go: a file written through the converters' safe
// output writer (complete or not at all), or standard output. Writes are
// gathered into large blocks.
#pragma once

#include <string>
#include <string_view>

#include "output_writer.h"

namespace qxdiff {

class table_sink {
public:
    static constexpr std::size_t flush_size = 1u << 20;  // bytes gathered before a write

    // Opens path through the output writer, or standard output for nullptr.
    // 0, or -1 with errno after the directory's own refusal is printed (the
    // caller's line follows it).
    int open(ddf::message_sink& m, const char* path);

    void put(std::string_view text)
    {
        buf_.append(text);
        if (buf_.size() >= flush_size)
            flush();
    }
    // A line of cells joined by tabs.
    void put_line(std::string_view a, std::string_view b, std::string_view c, std::string_view d);

    // Writes what is left and makes the file complete. 0, or -1 with errno
    // (the target then stays as it was).
    int commit();
    // Leaves the target as it was (standard output keeps what it got).
    void discard() { writer_.discard(); }

private:
    void flush();

    bool to_stdout_ = false;
    bool failed_ = false;
    int error_ = 0;
    std::string buf_;
    ddf::output_writer writer_;
};

}  // namespace qxdiff
