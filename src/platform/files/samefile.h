// Whether two paths name one file, so that a program never writes its
// output over its own input.
#pragma once

#include <string>

namespace platform {

// True when both exist and are the same file (hard links and symbolic
// links included); false when either cannot be looked at.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace platform
