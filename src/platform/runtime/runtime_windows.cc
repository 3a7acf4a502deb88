// Windows has no signals to end a run: the console's Ctrl-C, Ctrl-Break and
// closing come to a handler on a thread of their own, and a fault of the
// code to the unhandled-exception filter.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstring>

#include "platform/runtime/runtime.h"

namespace platform {
namespace {

constexpr int kMaxHooks = 16;

struct RuntimeState {
  const char* programName = "zentavio";
  ExitHook hooks[kMaxHooks] = {};
  bool signalSafe[kMaxHooks] = {};
  volatile LONG hookCount = 0;
  volatile LONG ending = 0;
  TerminalHooks terminal;
  OutputHooks output;
  RunTimeErrorTrap trap = nullptr;
  EndProgramTrap endTrap = nullptr;
  HANDLE mainThread = nullptr;  // stopped while a console event ends the run
};
RuntimeState state;

void RunHooks(bool signalOnly) {
  while (state.hookCount > 0) {
    int i = state.hookCount - 1;
    state.hookCount = i;
    if (!signalOnly || state.signalSafe[i]) state.hooks[i]();
  }
}

void WriteRaw(int fd, const char* s) {
  DWORD written;
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (h != INVALID_HANDLE_VALUE)
    WriteFile(h, s, static_cast<DWORD>(std::strlen(s)), &written, nullptr);
}

void Call(ExitHook hook) {
  if (hook) hook();
}

bool OutputLost() {
  return state.output.lost && state.output.lost();
}

// The statuses a shell shows on Linux for the same ends: 128 and the signal.
constexpr int kStatusInterrupt = 128 + 2;  // Ctrl-C
constexpr int kStatusQuit = 128 + 3;       // Ctrl-Break, as Ctrl-\ on a terminal
constexpr int kStatusHangUp = 128 + 1;     // the console closed, logoff, shutdown

BOOL WINAPI OnConsoleEvent(DWORD event) {
  int status;
  switch (event) {
    case CTRL_C_EVENT:
      status = kStatusInterrupt;
      break;
    case CTRL_BREAK_EVENT:
      status = kStatusQuit;
      break;
    default:
      status = kStatusHangUp;
      break;
  }
  // The run stands still where it was, as a signal would stop it.
  if (state.mainThread) SuspendThread(state.mainThread);
  Call(state.terminal.restore);
  state.ending = 1;
  RunHooks(true);
  TerminateProcess(GetCurrentProcess(), status);
  return TRUE;
}

LONG WINAPI OnFault(EXCEPTION_POINTERS* fault) {
  // A crash must never look like success: the status is the one a shell
  // shows on Linux for the same fault.
  int status = 128 + 11;  // SIGSEGV
  switch (fault->ExceptionRecord->ExceptionCode) {
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_UNDERFLOW:
      status = 128 + 8;  // SIGFPE
      break;
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
      status = 128 + 4;  // SIGILL
      break;
    default:
      break;
  }
  Call(state.terminal.restore);
  TerminateProcess(GetCurrentProcess(), status);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void SetProgramName(const char* name) {
  state.programName = name;
}
const char* ProgramName() {
  return state.programName;
}

void AddExitHook(ExitHook hook, bool signalSafe) {
  if (state.hookCount >= kMaxHooks) return;
  state.hooks[state.hookCount] = hook;
  state.signalSafe[state.hookCount] = signalSafe;
  state.hookCount = state.hookCount + 1;
}

void SetTerminalHooks(const TerminalHooks& hooks) {
  state.terminal = hooks;
}

void SetOutputHooks(const OutputHooks& hooks) {
  state.output = hooks;
}

unsigned OpenStandardDescriptors() {
  unsigned closed = 0;
  for (int fd = 0; fd <= 2; ++fd) {
    if (_get_osfhandle(fd) != -1 && _get_osfhandle(fd) != -2) continue;
    closed |= 1u << fd;
    int null = _open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
    if (null >= 0 && null != fd) {
      _dup2(null, fd);
      _close(null);
    }
  }
  return closed;
}

void EndProgram(int status) {
  Call(state.terminal.restore);
  if (!state.ending) {
    state.ending = 1;
    RunHooks(false);
  }
  Call(state.output.flush);
  if (status == 0 && OutputLost()) status = kStatusOutputLost;
  if (state.endTrap) {
    state.ending = 0;
    state.endTrap(status);
  }
  _exit(status);
}

void SetEndProgramTrap(EndProgramTrap trap) {
  state.endTrap = trap;
}

void SetRunTimeErrorTrap(RunTimeErrorTrap trap) {
  state.trap = trap;
}

void RunTimeError(const char* what) {
  if (state.trap) state.trap(what);  // a test trap does not come back
  Call(state.output.flush);
  WriteRaw(2, state.programName);
  WriteRaw(2, ": run-time error: ");
  WriteRaw(2, what);
  WriteRaw(2, "\n");
  EndProgram(2);
}

void InstallSignalHandlers() {
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &state.mainThread,
                  THREAD_SUSPEND_RESUME, FALSE, 0);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  SetUnhandledExceptionFilter(OnFault);
}

}  // namespace platform
