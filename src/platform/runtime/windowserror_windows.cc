/*
 * Both public functions share one table, Match, so a code's errno and its message agree. Match
 * answers 0 for a code it doesn't list. ErrnoOfWindowsError then gives EIO, while WindowsErrorText
 * asks the system for its text and falls back to the bare number.
 */
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "platform/runtime/windowserror.h"

namespace platform {
namespace {

// 0 can mean no match because no errno constant is 0.
int Match(unsigned long code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    case ERROR_DIRECTORY:
      return EISDIR;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    default:
      return 0;
  }
}

}  // namespace

int ErrnoOfWindowsError(unsigned long code) {
  const int e = Match(code);
  // Code 0, success, isn't listed either and so gives EIO.
  return e ? e : EIO;
}

std::string WindowsErrorText(unsigned long code) {
  if (const int e = Match(code)) return std::strerror(e);
  char text[256];
  // Without arguments, inserts such as %1 must stay unexpanded; n is 0 on failure.
  DWORD n =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                     MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), text, sizeof text, nullptr);
  while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == '.')) --n;
  if (n == 0) return "system error " + std::to_string(code);
  return std::string(text, n);
}

}  // namespace platform
