// The run's own message functions and its end.
#include "run.h"

#include <cstdarg>
#include <cstdlib>
#include <new>

#include "value_store.h"

namespace ddf {

namespace {

// calloc creates the table (of a trivial type) with every byte zero.
field_table_t& zeroed_field_table()
{
    void* p = std::calloc(1, sizeof(field_table_t));
    if (!p)
        throw std::bad_alloc();
    return *static_cast<field_table_t*>(p);
}

}  // namespace

run::run() : field_table(zeroed_field_table()) {}

run::~run()
{
    release_all_stores(*this);
    std::free(&field_table);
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
