// The output table's messages around the output writer.
#include "output_file.h"

#include <cerrno>
#include <cstring>

#include "messages.h"

namespace disasm {

namespace {

constexpr const char temp_prefix[] = ".qxdisasm-";  // temporary files beside the output

}  // namespace

output_file::~output_file()
{
    discard();
}

int output_file::open(const char* path)
{
    path_ = path;
    if (writer_.open(path, temp_prefix) != 0) {
        ddf::print_directory_error(writer_);
        ddf::msg("Cannot open output file '%s'.\n", path);
        return -1;
    }
    return 0;
}

void output_file::open_memory(std::string* sink)
{
    memory_ = sink;
    memory_->clear();
}

int output_file::write(std::string_view data)
{
    if (memory_) {
        memory_->append(data);
        return 0;
    }
    if (writer_.write(data) != 0) {
        write_failed();
        return -1;
    }
    return 0;
}

void output_file::write_failed()
{
    int e = errno;
    ddf::msg("Cannot write output file '%s' (%s).\n", path_.c_str(), std::strerror(e));
}

int output_file::commit()
{
    if (memory_)
        return 0;
    if (writer_.commit() != 0) {
        write_failed();
        return -1;
    }
    return 0;
}

void output_file::discard()
{
    writer_.discard();
}

}  // namespace disasm
