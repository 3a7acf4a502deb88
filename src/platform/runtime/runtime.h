// The run-time system: run-time errors and the ways a run ends.
#pragma once

namespace platform {

// The name in "NAME: run-time error: ..."; set once by main.
void SetProgramName(const char* name);
const char* ProgramName();

// Work that must be done on every way out (display, screen image, printer).
// Hooks run once, newest first. Signal-safe hooks also run when a signal
// ends the run, also one that comes while the hooks of an ordinary end run;
// the others only on ordinary and error ends.
using ExitHook = void (*)();
void AddExitHook(ExitHook hook, bool signalSafe = false);

// The terminal the keys come from. `restore` gives the user's settings back
// for good; `suspend` gives them back before the run stops (Ctrl-Z) and
// `resume` takes the program's again when it goes on. Each is async-signal-
// safe and does nothing when there is nothing to do. `restore` runs first on
// every way out, before any exit hook.
struct TerminalHooks {
  ExitHook restore = nullptr;
  ExitHook suspend = nullptr;
  ExitHook resume = nullptr;
};
void SetTerminalHooks(const TerminalHooks& hooks);

// The terminal's screen: `suspend` before the run stops (after the terminal's
// own), `resume` when it goes on, `resized` when the terminal's window
// changed its size (SIGWINCH). Each is async-signal-safe.
struct ScreenHooks {
  ExitHook suspend = nullptr;
  ExitHook resume = nullptr;
  ExitHook resized = nullptr;
};
void SetScreenHooks(const ScreenHooks& hooks);

// The console's text still held leaves by `flush`, after the exit hooks on
// every way out but a signal, and before a run-time error is written. `lost`
// says that the standard output took no more: a run that would end with 0
// then ends with kStatusOutputLost. The console sets them as it starts.
struct OutputHooks {
  ExitHook flush = nullptr;
  bool (*lost)() = nullptr;
};
void SetOutputHooks(const OutputHooks& hooks);
inline constexpr int kStatusOutputLost = 3;

// Descriptors 0, 1 and 2 open (on /dev/null where they were closed), so
// that no file of the run takes their place. Called first by main; gives
// the closed ones as bits (1 << fd).
unsigned OpenStandardDescriptors();

// Ends the run: exit hooks, console flushed, status.
[[noreturn]] void EndProgram(int status);

// "NAME: run-time error: WHAT" on the standard error, then EndProgram(2).
[[noreturn]] void RunTimeError(const char* what);

// Every signal whose default is to end the process (SIGINT, SIGTERM,
// SIGUSR1, ...) but for the code's own faults ends the run with
// status 128+N after the terminal and the signal-safe hooks; SIGPIPE is
// ignored, so a closed pipe is a write error (EPIPE) that is told, and
// SIGXFSZ, so a write past the file size limit fails (EFBIG) and is told;
// SIGTSTP gives the terminal back before stopping, SIGCONT takes it again,
// SIGWINCH tells the screen.
// A signal ignored when the run starts stays ignored. Called once by main.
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
