// The three table profiles the benchmarks use: "item" (a wide mixed record of
// about 500 bytes), "numeric" (64 numbers) and "strings" (long texts, some
// UTF-16, about 1300 bytes). Each is a fixed layout; only the values vary.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "schema.h"

namespace datgen {

std::optional<schema> make_schema(std::string_view profile);

const std::vector<std::string_view>& profile_names();

}  // namespace datgen
