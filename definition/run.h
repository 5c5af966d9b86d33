// The state of one converter run: its messages, its pooler, its field table
// and the value stores' extent. The driver makes one per run and hands it to
// every step first, so runs on several threads of one process share nothing.
#pragma once

#include <cstddef>
#include <string_view>

#include "field_table.h"
#include "messages.h"
#include "platform.h"
#include "pooler.h"

namespace ddf {

// A process that runs many conversions (the fuzz targets) may keep one and
// reuse it; each run clears what it uses.
struct run {
    message_sink messages;
    pool pooler;
    // One past the last field of the table that has had a store: the table is
    // large and mostly never touched, and a release that cleared all of it
    // would fault in every page of it at the end of each run.
    std::size_t stores_end = 0;
    // Over a megabyte, mostly never touched: from calloc, whose fresh pages
    // are zero without being written, so a short run pays only for the pages
    // it uses (zeroing the whole table would be a large part of its time).
    // Throws std::bad_alloc when the memory is refused.
    field_table_t& field_table;

    run();
    run(const run&) = delete;
    run& operator=(const run&) = delete;
    ~run();  // releases the value stores and the field table
};

// The run's messages, as msg, msg_line and msg_err print them for its sink.
void msg(run& r, const char* fmt, ...) QX_PRINTF_LIKE(2, 3);
void msg_err(run& r, const char* fmt, ...) QX_PRINTF_LIKE(2, 3);
inline void msg_line(run& r, std::string_view text)
{
    msg_line(r.messages, text);
}

}  // namespace ddf
