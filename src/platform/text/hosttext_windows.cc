// Windows: the code pages of the system itself. A console is the terminal
// (the NUL device, which the C runtime also calls one, is not).
#include <io.h>
#include <windows.h>

#include "platform/text/hosttext.h"

namespace platform {
namespace {

constexpr UINT kShiftJis = 932;

// One character from code page `from` to `to`, through UTF-16.
bool Convert(UINT from, UINT to, std::string_view in, std::string& out) {
  wchar_t wide[4];
  int units = MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, in.data(),
                                  static_cast<int>(in.size()), wide, 4);
  if (units <= 0) return false;
  char bytes[16];
  BOOL lost = FALSE;
  int n = WideCharToMultiByte(to, 0, wide, units, bytes, sizeof bytes, nullptr,
                              to == CP_UTF8 ? nullptr : &lost);
  if (n <= 0 || lost) return false;
  out.append(bytes, static_cast<std::size_t>(n));
  return true;
}

}  // namespace

bool HostLocaleIsUtf8() {
  return GetACP() == CP_UTF8;
}

bool HostSjisToUtf8(std::string_view sjis, std::string& out) {
  return Convert(kShiftJis, CP_UTF8, sjis, out);
}

bool HostUtf8ToSjis(std::string_view utf8, std::string& out) {
  return Convert(CP_UTF8, kShiftJis, utf8, out);
}

bool HostIsTerminal(int fd) {
  DWORD mode;
  return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &mode) != 0;
}

}  // namespace platform
