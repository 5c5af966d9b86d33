// The input-kind check (see input_kind.h).
#include "input_kind.h"

#include <sys/stat.h>

#include "messages.h"

namespace ddf {

int check_input_kind(message_sink& m, int fd, const char* what, const char* path)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return 0;  // the reads that follow report what is wrong
    unsigned kind = static_cast<unsigned>(st.st_mode) & S_IFMT;
    if (kind == S_IFREG || kind == S_IFDIR || kind == S_IFIFO)
        return 0;
    msg(m, "%s '%s' is a device or a socket; only files and pipes are read.\n", what, path);
    return -1;
}

}  // namespace ddf
