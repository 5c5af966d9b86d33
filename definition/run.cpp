// The run's own message functions and its end.
#include "run.h"

#include <cstdarg>

#include "value_store.h"

namespace ddf {

run::~run()
{
    release_all_stores(*this);
}

void msg(run& r, const char* fmt, ...)
{
    std::va_list ap;
    va_start(ap, fmt);
    vmsg(r.messages, fmt, ap);
    va_end(ap);
}

void msg_err(run& r, const char* fmt, ...)
{
    std::va_list ap;
    va_start(ap, fmt);
    vmsg_err(r.messages, fmt, ap);
    va_end(ap);
}

}  // namespace ddf
