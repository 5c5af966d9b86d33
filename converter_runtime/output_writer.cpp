// The output writer's order of steps: resolve, check, create beside, write,
// flush, take over the attributes, rename, flush the directory. Each failure
// removes the temporary file before it returns, keeping errno for the
// caller's message.
#include "output_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "interrupt_cleanup.h"
#include "messages.h"

namespace ddf {

output_writer::~output_writer()
{
    discard();
}

int output_writer::open(const char* path, const char* temp_prefix)
{
    discard();
    direct_ = false;
    finished_ = false;
    written_ = 0;
    started_ = 0;
    directory_error_ = 0;
    target_ = platform::resolve_links(path);
    if (target_.empty() || platform::directory_part(target_).size() == target_.size()) {
        errno = EISDIR;
        return -1;
    }
    replaced_ = platform::inspect(target_.c_str());
    switch (replaced_.kind) {
    case platform::file_kind::directory:
        errno = EISDIR;
        return -1;
    case platform::file_kind::special:
        // A device or FIFO is what it is: write into it, as cat > /dev/x does.
        direct_ = true;
        fd_ = platform::open_for_writing(target_.c_str());
        return fd_ < 0 ? -1 : 0;
    case platform::file_kind::regular:
        if (!replaced_.writable) {
            errno = EACCES;
            return -1;
        }
        break;
    case platform::file_kind::missing:
        break;
    }
    // Created and watched with interrupts held back: before its creation
    // the name might still be someone else's file, which the handler must
    // never remove, and after it no interrupt may leave it behind.
    platform::interrupts_held held;
    int fd = platform::create_temp_beside(target_, temp_prefix, temp_path_);
    if (fd < 0) {
        directory_error_ = errno;
        temp_path_.clear();
        return -1;
    }
    fd_ = fd;
    if (platform::watch_temp_file(temp_path_.c_str()) != 0) {
        discard();
        errno = EMFILE;
        return -1;
    }
    return 0;
}

int output_writer::fail()
{
    int e = errno;
    discard();
    errno = e;
    return -1;
}

int output_writer::write(std::string_view data)
{
    if (fd_ < 0 || finished_) {
        errno = EBADF;
        return -1;
    }
    if (platform::write_all(fd_, data.data(), data.size()) != 0)
        return fail();
    // The disk works while the conversion goes on, instead of all at the
    // final flush. A device or FIFO written in place is never flushed.
    // Only whole pages are started: a page that the next block fills further
    // would be waited for while it is still on its way to the disk.
    written_ += data.size();
    const std::uint64_t whole = written_ / writeback_step * writeback_step;
    if (!direct_ && whole > started_) {
        platform::start_writeback(fd_, started_, whole - started_);
        started_ = whole;
    }
    return 0;
}

int output_writer::write_at(std::uint64_t offset, std::string_view data)
{
    if (fd_ < 0 || finished_) {
        errno = EBADF;
        return -1;
    }
    return platform::write_at(fd_, offset, data.data(), data.size()) == 0 ? 0 : fail();
}

int output_writer::finish()
{
    if (finished_)
        return 0;
    if (fd_ < 0) {
        errno = EBADF;
        return -1;
    }
    if (!direct_) {
        platform::take_over_attributes(fd_, replaced_);
        if (platform::sync_file(fd_) != 0)
            return fail();
    }
    int rc = platform::close_file(fd_);
    fd_ = -1;
    if (rc != 0)
        return fail();
    finished_ = true;
    return 0;
}

int output_writer::commit()
{
    if (finish() != 0)
        return -1;
    if (direct_)
        return 0;
    if (platform::replace_file(temp_path_.c_str(), target_.c_str()) != 0)
        return fail();
    // Unwatched only now: an interrupt just before would unlink a name
    // that the rename has already taken away, which does no harm.
    platform::unwatch_temp_file(temp_path_.c_str());
    temp_path_.clear();
    platform::sync_directory_of(target_);
    return 0;
}

void output_writer::discard()
{
    if (fd_ >= 0) {
        platform::close_file(fd_);
        fd_ = -1;
    }
    if (!temp_path_.empty()) {
        platform::remove_file(temp_path_.c_str());
        platform::unwatch_temp_file(temp_path_.c_str());
        temp_path_.clear();
    }
}

bool holds_already(const char* path, std::string_view bytes)
{
    const std::string target = platform::resolve_links(path);
    const platform::file_facts facts = platform::inspect(target.c_str());
    if (facts.kind != platform::file_kind::regular || !facts.writable)
        return false;
    std::FILE* in = platform::open_stream(target.c_str(), "rb");
    if (!in)
        return false;
    // One byte more than expected, to see a longer file.
    std::string held(bytes.size() + 1, '\0');
    std::size_t got = std::fread(held.data(), 1, held.size(), in);
    std::fclose(in);
    if (got != bytes.size() || std::string_view(held.data(), got) != bytes)
        return false;
    // Another program may have written it without a flush.
    int fd = platform::open_for_writing(target.c_str());
    if (fd < 0)
        return false;
    int rc = platform::sync_file(fd);
    if (platform::close_file(fd) != 0 || rc != 0)
        return false;
    platform::sync_directory_of(target);
    return true;
}

void print_directory_error(message_sink& m, const output_writer& w)
{
    if (w.directory_error() != 0)
        msg(m, "Cannot create a file in directory '%s' (%s).\n", w.directory().c_str(),
            std::strerror(w.directory_error()));
}

int open_output(message_sink& m, output_writer& w, const char* path, const char* temp_prefix, const char* what)
{
    if (w.open(path, temp_prefix) == 0)
        return 0;
    print_directory_error(m, w);
    msg(m, "Cannot open %s '%s'.\n", what, path);
    return -1;
}

void print_output_error(message_sink& m, const char* verb, const char* what, const std::string& path, int error)
{
    msg(m, "Cannot %s %s '%s' (%s).\n", verb, what, path.c_str(), std::strerror(error));
}

}  // namespace ddf
