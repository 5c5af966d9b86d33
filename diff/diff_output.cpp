// Standard output is written with fwrite in the gathered blocks; a failed
// write is remembered and reported by commit, so a full disk or a closed
// pipe is never reported as a finished table.
#include "diff_output.h"

#include <cerrno>
#include <cstdio>

namespace qxdiff {

int table_sink::open(ddf::message_sink& m, const char* path)
{
    buf_.reserve(flush_size + flush_size / 4);
    if (!path) {
        to_stdout_ = true;
        return 0;
    }
    if (writer_.open(path, ".qxdiff-") != 0) {
        const int e = errno;
        ddf::print_directory_error(m, writer_);
        errno = e;
        return -1;
    }
    return 0;
}

void table_sink::put_line(std::string_view a, std::string_view b, std::string_view c, std::string_view d)
{
    buf_.append(a);
    buf_.push_back('\t');
    buf_.append(b);
    buf_.push_back('\t');
    buf_.append(c);
    buf_.push_back('\t');
    buf_.append(d);
    buf_.push_back('\n');
    if (buf_.size() >= flush_size)
        flush();
}

void table_sink::flush()
{
    if (!failed_ && !buf_.empty()) {
        if (to_stdout_) {
            if (std::fwrite(buf_.data(), 1, buf_.size(), stdout) != buf_.size()) {
                failed_ = true;
                error_ = errno ? errno : EIO;
            }
        } else if (writer_.write(buf_) != 0) {
            failed_ = true;
            error_ = errno;
        }
    }
    buf_.clear();
}

int table_sink::commit()
{
    flush();
    if (to_stdout_ && !failed_ && std::fflush(stdout) != 0) {
        failed_ = true;
        error_ = errno ? errno : EIO;
    }
    if (failed_) {
        writer_.discard();
        errno = error_;
        return -1;
    }
    return to_stdout_ ? 0 : writer_.commit();
}

}  // namespace qxdiff
