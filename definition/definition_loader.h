// Definition loading, the same step in both converters: clear the run's
// field table, parse the ddf file into it and check it, with the step's messages.
#pragma once

#include <string_view>

namespace ddf {

struct run;

// Loads the definition at path: binary reading for qxdisasm, text reading
// (text_mode) for qxasm. Returns 0, or -1 after the failing step's message and
// this step's own line. The file is closed in every case.
int load_definition(run& r, const char* path, bool text_mode);

// The same for a definition already in memory, as load_definition would read
// it from path (the name its messages give).
int load_definition_text(run& r, std::string_view text, const char* path);

}  // namespace ddf
