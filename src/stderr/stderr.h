// The stderr module: text to the standard error, which reaches the screen
// even when the standard output is redirected. (stderr itself is a C macro,
// hence the namespace's name.)
#pragma once

#include "platform/chars.h"

namespace errstream {

// The bytes up to the NUL, or the whole array when it has none.
void WriteErrString(platform::Chars s);
// WriteErrString, then CR LF.
void WriteErrLine(platform::Chars s);

}  // namespace errstream
