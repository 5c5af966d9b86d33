// Whether the table qxdisasm writes with a definition can be read back by
// qxasm exactly: qxasm reads every field in definition order and an empty
// cell as 0, so a definition whose ORD moves or hides columns, or whose
// SKIPIF empties cells that held anything but 0, has tables that cannot go
// back. Pure: looks only at the table it is given.
#pragma once

#include <optional>
#include <string>

#include "field_table.h"

namespace ddf {

// Why tables written with t cannot be read back, naming the first field
// concerned (a message without a line end); nullopt when they can.
std::optional<std::string> table_read_back_refusal(const field_table_t& t);

}  // namespace ddf
