// A program of the build run on a pseudo-terminal, as a user at a terminal
// starts it: its output read as it comes, keys typed, signals sent, and the
// terminal's settings looked at before and after.
#pragma once

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

struct PtyOptions {
  std::string dir;               // working directory
  std::vector<std::string> env;  // NAME=value, added
  // Variables of this process not passed on, by the start of their names,
  // besides ZENTAVIO_ (which the run gets as ZENTAVIO_BEEP=off and
  // ZENTAVIO_DISPLAY=none, which `env` can replace).
  std::vector<std::string> drop;
  // How long the program must write nothing, its keys taken, to count as
  // waiting for a key.
  std::chrono::milliseconds quiet{300};
  // The terminal's size in cells and in pixels; 0 where it does not say.
  winsize size{};
};

// A run in `dir` in the UTF-8 locale C.UTF-8 (the locale of this process
// dropped), with `env` added, waiting for a key after 200 ms of quiet.
PtyOptions Utf8PtyOptions(const std::string& dir, const std::vector<std::string>& env);

class PtyRun {
 public:
  // Can this machine open a pseudo-terminal?
  static bool Available();

  // Program and arguments.
  PtyRun(const std::vector<std::string>& argv, const PtyOptions& options);
  ~PtyRun();
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  // The terminal's settings as `stty -g` gives them, now and before the run.
  std::string Settings();
  const std::string& SettingsBefore() const { return sttyBefore_; }
  // Are the settings (flags and control characters) those before the run?
  bool SettingsAsBefore();
  bool Echoing();

  // The bounds below only matter when something is broken: a loaded machine
  // may take long for what should take a second.
  static constexpr int kPatience = 60;

  // Reads until the output holds `text` `times` times; false when it does
  // not in time or the run ends without it.
  bool WaitFor(std::string_view text, int times = 1, int seconds = kPatience);
  // Waits until the program has taken the terminal for its keys (no echo),
  // has written nothing for a while and every process of the terminal's
  // foreground is asleep: it is waiting for a key.
  bool WaitingForKey(int seconds = kPatience);

  void Type(std::string_view keys);
  void Signal(int sig);
  // The terminal's window takes a new size: its foreground gets SIGWINCH.
  void Resize(const winsize& size);
  // Waits until the program has stopped (Ctrl-Z, SIGTSTP); false when it
  // has not in time.
  bool WaitStopped(int seconds = kPatience);

  // The exit status, 128 + the signal for a run ended by one; -1 when the
  // run has not ended in time.
  int Wait(int seconds = kPatience);

  // What the terminal showed, as it came.
  const std::string& Output() const { return output_; }
  // The same without the CRs the terminal adds.
  std::string OutputWithoutCr() const;

 private:
  int Count(std::string_view text) const;
  bool Ended();
  bool ForegroundAsleep();
  bool Pump(int ms);

  int master_ = -1, slave_ = -1;
  pid_t pid_ = -1;
  int status_ = -1;
  std::chrono::milliseconds quiet_;
  termios before_{};
  std::string sttyBefore_;
  std::string output_;
};

}  // namespace testsupport
