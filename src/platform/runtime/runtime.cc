#include "platform/runtime/runtime.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

constexpr int kMaxHooks = 16;

struct RuntimeState {
  const char* programName = "zentavio";
  ExitHook hooks[kMaxHooks] = {};
  bool signalSafe[kMaxHooks] = {};
  volatile sig_atomic_t hookCount = 0;
  volatile sig_atomic_t ending = 0;
  TerminalHooks terminal;
  ScreenHooks screen;
  RunTimeErrorTrap trap = nullptr;
  EndProgramTrap endTrap = nullptr;
  OutputHooks output;
  sigset_t endingMask{};  // the ending signals, set by InstallSignalHandlers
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
  size_t n = std::strlen(s);
  while (n > 0) {
    ssize_t w = write(fd, s, n);
    if (w <= 0) return;
    s += w;
    n -= static_cast<size_t>(w);
  }
}

void Call(ExitHook hook) {
  if (hook) hook();
}

bool OutputLost() {
  return state.output.lost && state.output.lost();
}

// The signals whose default ends the process, but for the faults of the
// code itself (SIGSEGV, SIGBUS, SIGILL, SIGTRAP, SIGFPE), which the
// sanitizers and debuggers own.
constexpr int kEndingSignals[] = {
    SIGHUP,  SIGINT,    SIGQUIT, SIGABRT, SIGALRM, SIGTERM, SIGUSR1,   SIGUSR2,
    SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS,  SIGIO,   SIGPWR,  SIGSTKFLT,
};

void OnTerminate(int sig) {
  // Whatever else was pending (a printer command waited for, an image being
  // written), the user's terminal comes back first.
  Call(state.terminal.restore);
  state.ending = 1;
  RunHooks(true);  // those an ordinary end had not come to yet
  signal(sig, SIG_DFL);
  raise(sig);
  _exit(128 + sig);
}

void InstallTstp();

void OnTstp(int) {
  int saved = errno;
  Call(state.terminal.suspend);
  Call(state.screen.suspend);
  signal(SIGTSTP, SIG_DFL);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);  // stopped here until SIGCONT
  sigprocmask(SIG_BLOCK, &tstp, nullptr);
  InstallTstp();
  Call(state.terminal.resume);
  Call(state.screen.resume);
  errno = saved;
}

void OnCont(int) {
  int saved = errno;
  Call(state.terminal.resume);
  Call(state.screen.resume);
  errno = saved;
}

void OnWinch(int) {
  int saved = errno;
  Call(state.screen.resized);
  errno = saved;
}

// The terminating signals wait while a handler runs: one end at a time.
void BlockEndingSignals(sigset_t& mask) {
  sigemptyset(&mask);
  for (int sig : kEndingSignals) sigaddset(&mask, sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&mask, sig);
}

// One call a signal: the old action comes back from the call that installs
// the new one, and is put back where it was not the default (e.g. nohup's
// SIG_IGN). The caller blocks the signal meanwhile, so that one coming in
// between waits, and is dropped as before if it was ignored.
void Install(int sig, void (*handler)(int), bool onlyOverDefault) {
  struct sigaction action = {}, previous;
  action.sa_handler = handler;
  action.sa_mask = state.endingMask;
  action.sa_flags = SA_RESTART;
  if (sigaction(sig, &action, &previous) != 0) return;
  if (onlyOverDefault && previous.sa_handler != SIG_DFL) sigaction(sig, &previous, nullptr);
}

void InstallTstp() {
  Install(SIGTSTP, OnTstp, true);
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

void SetScreenHooks(const ScreenHooks& hooks) {
  state.screen = hooks;
}

void SetOutputHooks(const OutputHooks& hooks) {
  state.output = hooks;
}

unsigned OpenStandardDescriptors() {
  unsigned closed = 0;
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    closed |= 1u << fd;
    int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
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
  BlockEndingSignals(state.endingMask);
  sigset_t waiting = state.endingMask, before;
  sigaddset(&waiting, SIGTSTP);
  sigprocmask(SIG_BLOCK, &waiting, &before);
  // A reader that has gone is a write error like any other: the run says
  // so and goes on, whatever the shell that started it did with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  // Past the file size limit a write fails (EFBIG) and is told like a full
  // disk; the run goes on.
  signal(SIGXFSZ, SIG_IGN);
  for (int sig : kEndingSignals) Install(sig, OnTerminate, true);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) Install(sig, OnTerminate, true);
  InstallTstp();
  Install(SIGCONT, OnCont, false);
  Install(SIGWINCH, OnWinch, true);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace platform
