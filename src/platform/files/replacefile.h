// Writing a whole file so that what the user had is never lost: a regular
// file is replaced in one step or left as it was; a device or FIFO is written
// to in place, never removed.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Writes `bytes` as the new contents of `path`. A regular file (or a path that
// does not exist yet) gets a temporary file beside it, renamed over it once
// complete; a symbolic link is followed and its target replaced. A special
// file is opened without blocking (a FIFO with no reader fails) and written
// directly. On failure false, with the reason in `error` (strerror's words),
// and nothing at `path` changed but for what a special file took in.
bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error);

// A file the run reads (its data file): ReplaceFile refuses to replace it,
// whatever name or link leads there, saying "it is the file being read".
void KeepFromReplacing(const std::string& path);
void ForgetKeptFiles();

// Removes the temporary file of a ReplaceFile in progress, if any.
// Async-signal-safe: for the exit hooks of a run ended by a signal.
void RemovePendingTemporaryFile();

}  // namespace platform
