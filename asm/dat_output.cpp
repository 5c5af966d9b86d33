// Buffered output through a temporary file and the final rename.
#include "dat_output.h"

#include <cerrno>

#include "messages.h"
#include "platform.h"

namespace qxasm {

dat_output::dat_output() : buffer_(new unsigned char[out_buffer_size]) {}

dat_output::~dat_output()
{
    abandon();
}

int dat_output::open(const char* path)
{
    abandon();
    failed_ = false;
    used_ = 0;
    memory_ = nullptr;
    path_ = path;
    // An existing output must be writable (this also refuses a directory);
    // opening it for update changes nothing in it.
    if (std::FILE* existing = std::fopen(path, "r+b")) {
        std::fclose(existing);
    } else if (errno != ENOENT) {
        return -1;
    }
    // Beside the output, so that the rename stays on one file system. An
    // exclusive create never takes over a file that is already there.
    for (int k = 0; k < max_temp_attempts; ++k) {
        temp_path_ = path_ + ".qxasm-tmp";
        if (k > 0)
            temp_path_ += std::to_string(k);
        file_ = platform::create_new_binary(temp_path_.c_str());
        if (file_)
            break;
        if (errno != EEXIST)
            break;
    }
    if (!file_) {
        temp_path_.clear();
        return -1;
    }
    std::setvbuf(file_, nullptr, _IONBF, 0);
    return 0;
}

void dat_output::open_memory(std::string* sink)
{
    abandon();
    failed_ = false;
    used_ = 0;
    memory_ = sink;
    memory_->clear();
}

void dat_output::write_failed()
{
    if (!failed_)
        ddf::msg("Cannot write output DAT file '%s' (disk full?).\n", path_.c_str());
    failed_ = true;
}

void dat_output::flush_buffer()
{
    if (used_ == 0)
        return;
    if (memory_) {
        memory_->append(reinterpret_cast<const char*>(buffer_.get()), used_);
    } else if (!failed_ && file_) {
        if (std::fwrite(buffer_.get(), 1, used_, file_) != used_)
            write_failed();
    }
    used_ = 0;
}

void dat_output::put_large(const void* bytes, std::size_t n)
{
    flush_buffer();
    if (memory_) {
        memory_->append(static_cast<const char*>(bytes), n);
    } else if (!failed_ && file_) {
        if (std::fwrite(bytes, 1, n, file_) != n)
            write_failed();
    }
}

int dat_output::patch_u32_at_start(std::uint32_t v)
{
    flush_buffer();
    unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    if (memory_) {
        if (memory_->size() >= sizeof b)
            memory_->replace(0, sizeof b, reinterpret_cast<const char*>(b), sizeof b);
        return 0;
    }
    if (failed_ || !file_)
        return -1;
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(b, 1, sizeof b, file_) != sizeof b) {
        write_failed();
        return -1;
    }
    return 0;
}

int dat_output::commit()
{
    flush_buffer();
    if (memory_) {
        memory_ = nullptr;
        return 0;
    }
    if (!file_)
        return -1;
    int closed = std::fclose(file_);
    file_ = nullptr;
    if (closed != 0)
        write_failed();
    if (failed_) {
        abandon();
        return -1;
    }
    if (platform::replace_file(temp_path_.c_str(), path_.c_str()) != 0) {
        ddf::msg("Cannot replace output DAT file '%s'.\n", path_.c_str());
        abandon();
        return -1;
    }
    temp_path_.clear();
    return 0;
}

void dat_output::abandon()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    if (!temp_path_.empty())
        std::remove(temp_path_.c_str());
    temp_path_.clear();
    memory_ = nullptr;
    used_ = 0;
}

}  // namespace qxasm
