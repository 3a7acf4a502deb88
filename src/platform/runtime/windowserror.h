// Windows' error codes in the C library's terms, so that a message reads as
// it does on Linux ("No such file or directory") wherever there is a match.
#pragma once

#include <string>

namespace platform {

// The errno of a GetLastError code; EIO for one with no match.
int ErrnoOfWindowsError(unsigned long code);
// strerror's words for it, or the system's own where there is no match.
std::string WindowsErrorText(unsigned long code);

}  // namespace platform
