// The truncating text operations on character arrays.
#pragma once

#include "platform/chars.h"

namespace graphxy {

// Copies src (up to its NUL or capacity) into dst, cut at dst's capacity,
// with a NUL after it when there is room.
void Assign(platform::CharsOut dst, platform::Chars src);

// dst = first followed by second, cut at dst's capacity, NUL when there is
// room; dst may be one of the sources.
void Concat(platform::CharsOut dst, platform::Chars first, platform::Chars second);

}  // namespace graphxy
