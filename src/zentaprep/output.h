// The output file, written whole or not at all.
#pragma once

#include <string>
#include <string_view>

namespace zentaprep {

// Writes `bytes` to a new file in the directory of `path` and renames it
// to `path`: a failure leaves no file and no part of one. Empty on
// success, else what went wrong.
std::string WriteWhole(const std::string& path, std::string_view bytes);

}  // namespace zentaprep
