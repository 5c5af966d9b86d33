// Buffered output through the output writer and the final rename.
#include "buffered_output.h"

#include <cerrno>

#include "messages.h"

namespace ddf {

// Gathers small writes in one buffer and passes them on in blocks to a string or to the output
// writer. When the header's room and put run out of space, make_room and put_slow flush first, so
// bytes keep their order. memory_ decides where send delivers: the caller's string, held_, or,
// when null, the file. The first write error sets failed_, after which file writes are dropped and
// commit returns -1. An output that is never committed is abandoned by the destructor.
buffered_output::~buffered_output()
{
    abandon();
}

void buffered_output::use_buffer(std::size_t size)
{
    // The old contents are not copied over, so callers flush before they change the size.
    if (capacity_ != size) {
        buffer_.reset(new unsigned char[size]);
        capacity_ = size;
    }
}

void buffered_output::make_room(std::size_t n)
{
    flush_buffer();
    if (capacity_ < block_size_)
        use_buffer(block_size_);
    // Only in front of a string: a file's buffer takes any request. Twice
    // the request, so that requests of that size still share one append.
    if (n > capacity_)
        use_buffer(2 * n);
}

int buffered_output::open(message_sink& m, const char* path)
{
    messages_ = &m;
    abandon();
    failed_ = false;
    used_ = 0;
    memory_ = nullptr;
    path_ = path;
    if (open_output(m, writer_, path, kind_.temp_prefix, kind_.what) != 0)
        return -1;
    block_size_ = out_buffer_size;
    file_open_ = true;
    // From here memory_ and an open file are both set, which is how commit knows that held_ still
    // has to be written.
    if (writer_.direct() && kind_.rewrites_start) {
        held_.clear();
        memory_ = &held_;
    }
    return 0;
}

void buffered_output::open_memory(std::string* sink)
{
    abandon();
    failed_ = false;
    used_ = 0;
    memory_ = sink;
    memory_->clear();
    block_size_ = memory_buffer_size;
}

void buffered_output::write_failed()
{
    const int e = errno;  // of the call that failed
    if (!failed_)
        print_output_error(*messages_, "write", kind_.what, path_, e);
    failed_ = true;
}

void buffered_output::send(const void* bytes, std::size_t n)
{
    if (memory_) {
        memory_->append(static_cast<const char*>(bytes), n);
    } else if (!failed_ && file_open_) {
        if (writer_.write({static_cast<const char*>(bytes), n}) != 0)
            write_failed();
    }
}

void buffered_output::flush_buffer()
{
    if (used_ == 0)
        return;
    send(buffer_.get(), used_);
    used_ = 0;
}

void buffered_output::put_slow(const void* bytes, std::size_t n)
{
    // capacity_ starts at 0, so a first non-empty put lands here and gets the buffer allocated.
    flush_buffer();
    if (capacity_ < block_size_)
        use_buffer(block_size_);
    if (n < capacity_) {
        std::memcpy(buffer_.get(), bytes, n);
        used_ = n;
    } else {
        send(bytes, n);
    }
}

int buffered_output::patch_u32_at_start(std::uint32_t v)
{
    // The first bytes may still be in the buffer; flushing puts them where the patch is applied.
    // 0x01020304 is stored as 04 03 02 01.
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

int buffered_output::commit()
{
    flush_buffer();
    // A string with no file open is the caller's own, already complete after the flush.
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
        print_output_error(*messages_, kind_.rename_verb, kind_.what, path_, errno);
        abandon();
        return -1;
    }
    file_open_ = false;
    memory_ = nullptr;
    held_.clear();
    return 0;
}

void buffered_output::abandon()
{
    writer_.discard();
    file_open_ = false;
    memory_ = nullptr;
    held_.clear();
    // Bytes still buffered are dropped, not sent. failed_ is left alone, so failed() still answers
    // after a failed commit.
    used_ = 0;
}

}  // namespace ddf
