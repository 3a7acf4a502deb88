// The run-time system: the floating-point environment of the system's own
// arithmetic, run-time errors and the ways a run ends.
#pragma once

#include <cfenv>
#include <utility>

namespace platform {

// Round toward zero; traps on invalid, divide-by-zero, overflow, underflow.
void EnterSystemFpEnv();

// While alive, the default environment (round to nearest, no traps) is in
// force; the previous one comes back afterwards, with no flags left raised.
class DefaultFpEnv {
 public:
  DefaultFpEnv();
  ~DefaultFpEnv();
  DefaultFpEnv(const DefaultFpEnv&) = delete;
  DefaultFpEnv& operator=(const DefaultFpEnv&) = delete;

 private:
  std::fenv_t saved_;
};

// Runs library code (libc formatting, SDL, libpng) in the default environment.
template <class F>
decltype(auto) InDefaultFpEnv(F&& f) {
  DefaultFpEnv scope;
  return std::forward<F>(f)();
}

// The name in "NAME: run-time error: ..."; set once by main.
void SetProgramName(const char* name);
const char* ProgramName();

// Work that must be done on every way out (terminal, display, screen image).
// Hooks run once, newest first. Signal-safe hooks also run when a signal
// (Ctrl-C, SIGTERM) ends the run; the others only on ordinary and error ends.
using ExitHook = void (*)();
void AddExitHook(ExitHook hook, bool signalSafe = false);

// Ends the run: exit hooks, console flushed, status.
[[noreturn]] void EndProgram(int status);

// "NAME: run-time error: WHAT" on the standard error, then EndProgram(2).
[[noreturn]] void RunTimeError(const char* what);

// SIGFPE becomes a run-time error; SIGINT, SIGTERM, SIGHUP, SIGQUIT end the
// run after the signal-safe hooks. Called once by main.
void InstallSignalHandlers();

// Every run-time error goes through here; tests may swap it to observe errors
// without ending the test program. Null means the ordinary end.
using RunTimeErrorTrap = void (*)(const char* what);
void SetRunTimeErrorTrap(RunTimeErrorTrap trap);

// For running whole runs one after another in one process (fuzzing): with a
// trap set, EndProgram runs the exit hooks and flushes the console as ever,
// then hands the status to the trap (which must not come back, e.g. it
// throws) instead of ending the process. The hooks are used up; the next run
// registers its own. Null means the ordinary end.
using EndProgramTrap = void (*)(int status);
void SetEndProgramTrap(EndProgramTrap trap);

}  // namespace platform
