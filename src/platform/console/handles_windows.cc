// A console shows the program's Shift-JIS as it is where its output code page
// is 932 (a Japanese Windows); on any other code page the text goes through
// the console's wide output, so that it still shows as Japanese. The cursor
// sequences need the console's virtual-terminal mode: it is on only while
// the program writes, so the user's modes are back however the run ends.
// A handle that is no console (a file, a pipe) takes the bytes as they are.
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <string>

#include "platform/console/handles.h"
#include "platform/text/consoletext.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/windowserror.h"

namespace platform {
namespace {

constexpr UINT kShiftJis = 932;

struct ConsoleHandle {
  HANDLE handle = nullptr;
  DWORD userMode = 0;      // as the user had it
  volatile LONG inVt = 0;  // the program's mode is in force (inside a write)
  unsigned char lead = 0;  // a lead byte whose trail byte comes in the next write
  bool sourceKnown = false;
  UINT source = kShiftJis;  // the code page of the bytes
};

struct HandlesState {
  ConsoleHandle handles[3];
  bool hookAdded = false;
};
HandlesState handlesState;

// Also when Ctrl-C comes in the middle of a write.
void RestoreModes() {
  for (ConsoleHandle& c : handlesState.handles)
    if (c.inVt) {
      c.inVt = 0;
      SetConsoleMode(c.handle, c.userMode);
    }
}

bool WriteBytes(HANDLE h, const char* p, std::size_t n) {
  while (n > 0) {
    DWORD chunk = n > (1u << 20) ? 1u << 20 : static_cast<DWORD>(n), written = 0;
    if (!WriteFile(h, p, chunk, &written, nullptr)) {
      errno = ErrnoOfWindowsError(GetLastError());
      return false;
    }
    if (written == 0) {
      errno = EIO;
      return false;
    }
    p += written;
    n -= written;
  }
  return true;
}

// The code page of the console's bytes: Shift-JIS, or UTF-8 when the text
// mode says so (ZENTAVIO_ENCODING=utf8, a UTF-8 code page of the system).
UINT SourceCodePage(int fd) {
  return DetectTextMode(fd).utf8 ? CP_UTF8 : kShiftJis;
}

bool WriteConsoleText(ConsoleHandle& c, UINT source, std::string_view text) {
  std::string whole;
  if (source == kShiftJis) {
    // Whole characters only: the console shows half a pair as two broken halves.
    if (c.lead) whole.push_back(static_cast<char>(c.lead));
    c.lead = 0;
    whole.append(text);
    std::size_t i = 0;
    while (i < whole.size()) i += IsSjisLead(static_cast<unsigned char>(whole[i])) ? 2 : 1;
    if (i > whole.size()) {
      c.lead = static_cast<unsigned char>(whole.back());
      whole.pop_back();
    }
    text = whole;
  }
  if (text.empty()) return true;
  DWORD written;
  if (GetConsoleOutputCP() == source)
    return WriteConsoleA(c.handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  int units =
      MultiByteToWideChar(source, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (units <= 0)
    return WriteConsoleA(c.handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(source, 0, text.data(), static_cast<int>(text.size()), wide.data(), units);
  return WriteConsoleW(c.handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

}  // namespace

bool WriteHandle(int fd, const char* bytes, std::size_t size) {
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (h == INVALID_HANDLE_VALUE || fd < 0 || fd > 2) {
    errno = EBADF;
    return false;
  }
  ConsoleHandle& c = handlesState.handles[fd];
  DWORD mode;
  if (!GetConsoleMode(h, &mode)) return WriteBytes(h, bytes, size);
  if (!handlesState.hookAdded) {
    handlesState.hookAdded = true;
    AddExitHook(RestoreModes, true);
  }
  c.handle = h;
  c.userMode = mode;
  c.inVt = SetConsoleMode(h, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  if (!c.sourceKnown) {
    c.sourceKnown = true;
    c.source = SourceCodePage(fd);
  }
  bool ok = WriteConsoleText(c, c.source, std::string_view(bytes, size));
  if (!ok) errno = ErrnoOfWindowsError(GetLastError());
  RestoreModes();
  return ok;
}

}  // namespace platform
