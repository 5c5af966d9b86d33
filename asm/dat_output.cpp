// Buffered output through the output writer and the final rename.
#include "dat_output.h"

#include <cerrno>
#include <string_view>

#include "messages.h"

namespace qxasm {

namespace {

// Collects bytes in a buffer and passes them in order to the output writer or to a string. A
// string is the target when the caller supplies one, or when the writer is direct, in which case
// the whole output is held back until the commit. An open call must come first, and a file stays
// provisional until commit() succeeds; abandon() drops it otherwise.
constexpr const char temp_prefix[] = ".qxasm-";   // temporary files beside the output
constexpr const char what[] = "output DAT file";  // as the messages name it

}  // namespace

dat_output::dat_output() = default;

void dat_output::use_buffer(std::size_t size)
{
    // A new size replaces the array without copying it, so pending bytes must be flushed or
    // dropped beforehand.
    if (capacity_ != size) {
        buffer_.reset(new unsigned char[size]);
        capacity_ = size;
    }
}

void dat_output::make_room(std::size_t n)
{
    flush_buffer();
    // Only in front of a string: a file's buffer takes any request. Twice
    // the request, so that requests of that size still share one append.
    if (n > capacity_)
        use_buffer(2 * n);
}

dat_output::~dat_output()
{
    abandon();
}

int dat_output::open(ddf::message_sink& m, const char* path)
{
    messages_ = &m;
    abandon();
    failed_ = false;
    used_ = 0;
    memory_ = nullptr;
    path_ = path;
    if (ddf::open_output(m, writer_, path, temp_prefix, what) != 0)
        return -1;
    use_buffer(out_buffer_size);
    file_open_ = true;
    // Holding the output lets patch_u32_at_start() still change the first bytes, which commit()
    // then sends in one write.
    if (writer_.direct()) {
        held_.clear();
        memory_ = &held_;
    }
    return 0;
}

void dat_output::open_memory(std::string* sink)
{
    abandon();
    failed_ = false;
    used_ = 0;
    memory_ = sink;
    memory_->clear();
    use_buffer(memory_buffer_size);
}

void dat_output::write_failed()
{
    // Read first, before another call can overwrite errno. Only the first failure is reported,
    // since failed_ stays set until the next open.
    const int e = errno;  // of the call that failed
    if (!failed_)
        ddf::print_output_error(*messages_, "write", what, path_, e);
    failed_ = true;
}

void dat_output::flush_buffer()
{
    if (used_ == 0)
        return;
    if (memory_) {
        memory_->append(reinterpret_cast<const char*>(buffer_.get()), used_);
    } else if (!failed_ && file_open_) {
        if (writer_.write({reinterpret_cast<const char*>(buffer_.get()), used_}) != 0)
            write_failed();
    }
    // Emptied even after a failure, so callers can go on filling the buffer while the bytes are
    // discarded.
    used_ = 0;
}

void dat_output::put_large(const void* bytes, std::size_t n)
{
    // Earlier buffered bytes must go out first to keep the output in order.
    flush_buffer();
    if (memory_) {
        memory_->append(static_cast<const char*>(bytes), n);
    } else if (!failed_ && file_open_) {
        if (writer_.write({static_cast<const char*>(bytes), n}) != 0)
            write_failed();
    }
}

int dat_output::patch_u32_at_start(std::uint32_t v)
{
    // The four bytes to be replaced may still be in the buffer. The value is stored low byte
    // first: 258 becomes 02 01 00 00.
    flush_buffer();
    unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    if (memory_) {
        if (memory_->size() >= sizeof b)
            memory_->replace(0, sizeof b, reinterpret_cast<const char*>(b), sizeof b);
        return 0;
    }
    if (failed_ || !file_open_)
        return -1;
    if (writer_.write_at(0, {reinterpret_cast<const char*>(b), sizeof b}) != 0) {
        write_failed();
        return -1;
    }
    return 0;
}

int dat_output::commit()
{
    flush_buffer();
    // A caller's string is complete after the flush; held output also has file_open_ set and
    // continues below.
    if (memory_ && !file_open_) {
        memory_ = nullptr;
        return 0;
    }
    if (!file_open_)
        return -1;
    if (memory_ && !failed_ && writer_.write(held_) != 0)
        write_failed();
    if (!failed_ && writer_.finish() != 0)
        write_failed();
    if (failed_) {
        abandon();
        return -1;
    }
    if (writer_.commit() != 0) {
        ddf::print_output_error(*messages_, "replace", what, path_, errno);
        abandon();
        return -1;
    }
    file_open_ = false;
    memory_ = nullptr;
    held_.clear();
    return 0;
}

void dat_output::abandon()
{
    // A caller's string keeps the bytes already appended; just the pointer to it is dropped.
    writer_.discard();
    file_open_ = false;
    memory_ = nullptr;
    held_.clear();
    used_ = 0;
}

}  // namespace qxasm
