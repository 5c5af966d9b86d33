// The output table's messages around the output writer.
#include "output_file.h"

#include <cerrno>

#include "messages.h"

namespace disasm {

namespace {

constexpr const char temp_prefix[] = ".qxdisasm-";  // temporary files beside the output
constexpr const char what[] = "output file";        // as the messages name it

}  // namespace

output_file::~output_file()
{
    discard();
}

int output_file::open(ddf::message_sink& m, const char* path)
{
    // Kept for write_failed(), so a file-backed table needs open() before write() or commit().
    messages_ = &m;
    path_ = path;
    return ddf::open_output(m, writer_, path, temp_prefix, what);
}

void output_file::open_memory(std::string* sink)
{
    memory_ = sink;
    memory_->clear();
}

int output_file::write(std::string_view data)
{
    // With a memory sink the writer and the messages are never touched, so open_memory() alone is
    // enough.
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
    // errno still has to be that of the failed writer call, so nothing that may change it can come
    // between the two. A failed commit is worded as a write error too.
    ddf::print_output_error(*messages_, "write", what, path_, errno);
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
