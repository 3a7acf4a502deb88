// The standard output and the standard error as the operating system has
// them: the console's bytes leave here.
#pragma once

#include <cstddef>

namespace platform {

// Writes all `size` bytes to handle `fd` (1 or 2); false with errno set when
// the handle takes no more.
bool WriteHandle(int fd, const char* bytes, std::size_t size);

}  // namespace platform
