/*
 * Runs a program on a pseudo-terminal of its own and lets a test type, resize, send signals and
 * wait for what it shows. The constructor records the terminal's settings and then forks the
 * program. Output is read from the master only inside the waiting calls, through Pump, and gathers
 * in output_, which the searches look at. Ended and WaitStopped reap the program and set status_;
 * while that is negative, the process is still there to be signalled or waited for.
 */
#include "support/pty.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>

#include "platform/runtime/runtime.h"
#include "support/run.h"

extern char** environ;

namespace testsupport {

using Clock = std::chrono::steady_clock;

PtyOptions Utf8PtyOptions(const std::string& dir, const std::vector<std::string>& env) {
  PtyOptions options;
  options.dir = dir;
  options.drop = {"LC_", "LANG"};
  options.env = {"LC_ALL=C.UTF-8"};
  // The caller's variables come last, so an LC_ALL among them replaces the one set here when
  // PtyRun builds the environment.
  options.env.insert(options.env.end(), env.begin(), env.end());
  options.quiet = std::chrono::milliseconds(200);
  return options;
}

bool PtyRun::Available() {
  int master, slave;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return false;
  close(master);
  close(slave);
  return true;
}

PtyRun::PtyRun(const std::vector<std::string>& argv, const PtyOptions& options)
    : quiet_(options.quiet) {
  winsize size = options.size;
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    ADD_FAILURE() << "openpty";
    return;
  }
  // The program gets the terminal as descriptors 0 to 2 alone, as dup2's copies don't carry this
  // flag. The parent keeps the slave open so that the settings can still be read after the program
  // has ended.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  tcgetattr(slave_, &before_);
  sttyBefore_ = Settings();
  std::vector<std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    bool dropped = v.rfind("ZENTAVIO_", 0) == 0;
    for (const auto& prefix : options.drop) dropped = dropped || v.rfind(prefix, 0) == 0;
    if (!dropped) vars.push_back(v);
  }
  vars.insert(vars.end(), {"ZENTAVIO_BEEP=off", "ZENTAVIO_DISPLAY=none"});
  // A variable of `env` replaces one set before: getenv takes the first.
  for (const auto& v : options.env) {
    // The '=' stays in the name, so that setting "LANG=" does not remove "LANGUAGE=".
    std::string name = v.substr(0, v.find('=') + 1);
    std::erase_if(vars, [&](const std::string& old) { return old.rfind(name, 0) == 0; });
    vars.push_back(v);
  }
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    ResetSignals();
    // Only a session leader without a terminal can take one as its controlling terminal, so setsid
    // has to come before TIOCSCTTY. Job control and the foreground group depend on this.
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    dup2(slave_, 0);
    dup2(slave_, 1);
    dup2(slave_, 2);
    if (!options.dir.empty() && chdir(options.dir.c_str()) != 0) _exit(127);
    execve(args[0], args.data(), envp.data());
    // _exit leaves out the exit handlers and stdio buffers copied from the test process. A failed
    // chdir or execve thus shows as status 127.
    _exit(127);
  }
}

PtyRun::~PtyRun() {
  // Once status_ is set the process has been reaped and its number may belong to another, so it
  // must not be killed.
  if (pid_ > 0 && status_ < 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

std::string PtyRun::Settings() {
  int out[2];
  if (pipe(out) != 0) return "";
  pid_t pid = fork();
  if (pid == 0) {
    dup2(slave_, 0);
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    execlp("stty", "stty", "-g", static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent's own copy of the write end must go, or the read below would never see the end of
  // the output.
  close(out[1]);
  std::string text;
  char buf[256];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return text;
}

bool PtyRun::SettingsAsBefore() {
  termios now;
  if (tcgetattr(slave_, &now) != 0) return false;
  return now.c_iflag == before_.c_iflag && now.c_oflag == before_.c_oflag &&
         now.c_lflag == before_.c_lflag && now.c_cflag == before_.c_cflag &&
         std::memcmp(now.c_cc, before_.c_cc, sizeof now.c_cc) == 0;
}

bool PtyRun::Echoing() {
  termios now;
  return tcgetattr(slave_, &now) == 0 && (now.c_lflag & ECHO);
}

// Counts over all output since the start, so waiting for a second showing of a text takes `times`
// 2. When the program has ended, Ended() has read what was left, hence the last count before
// giving up.
bool PtyRun::WaitFor(std::string_view text, int times, int seconds) {
  auto deadline = Clock::now() + std::chrono::seconds(seconds);
  while (Count(text) < times) {
    if (Clock::now() > deadline || Ended()) return Count(text) >= times;
    Pump(50);
  }
  return true;
}

namespace {

// The state letter of /proc/PID/stat (R running or ready to run, S asleep,
// ...) and the process group, or false when the process is gone.
bool ProcessState(const char* pid, char& state, pid_t& group) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%s/stat", pid);
  std::FILE* f = std::fopen(path, "r");
  if (!f) return false;
  char line[1024];
  const bool read = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  // The command name, in parentheses, may hold anything: the fields follow
  // its last ')'.
  const char* end = read ? std::strrchr(line, ')') : nullptr;
  int ppid = 0;
  // After the name come the state, the parent and the group: "12 (a) b) S 1 12" gives S and 12.
  return end && std::sscanf(end + 1, " %c %d %d", &state, &ppid, &group) == 3;
}

}  // namespace

bool PtyRun::ForegroundAsleep() {
  const pid_t group = tcgetpgrp(master_);
  DIR* proc = group > 0 ? opendir("/proc") : nullptr;
  if (!proc) return true;  // nothing to look at: the output's quiet decides
  bool asleep = true;
  while (dirent* e = readdir(proc)) {
    char state = 0;
    pid_t g = 0;
    if (e->d_name[0] < '0' || e->d_name[0] > '9' || !ProcessState(e->d_name, state, g)) continue;
    // One process of the group at work is enough to say no. A zombie has nothing left to do and
    // counts as asleep.
    if (g == group && state != 'S' && state != 'Z') asleep = false;
  }
  closedir(proc);
  return asleep;
}

// Takes three signs together: no output for the quiet time, echo switched off, and the foreground
// group asleep. Returns false when the time runs out or the program ends.
bool PtyRun::WaitingForKey(int seconds) {
  auto deadline = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < deadline && !Ended()) {
    size_t size = output_.size();
    Pump(static_cast<int>(quiet_.count()));
    termios t;
    // Quiet output alone is no proof on a loaded machine: the program may
    // still be at work, merely not given the processor.
    if (output_.size() == size && tcgetattr(slave_, &t) == 0 && !(t.c_lflag & ECHO) &&
        ForegroundAsleep())
      return true;
  }
  return false;
}

void PtyRun::Type(std::string_view keys) {
  if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
    ADD_FAILURE() << "typing";
}

void PtyRun::Resize(const winsize& size) {
  if (ioctl(master_, TIOCSWINSZ, &size) != 0) ADD_FAILURE() << "TIOCSWINSZ";
}

void PtyRun::Signal(int sig) {
  if (pid_ > 0) kill(pid_, sig);  // never to -1: that is every process
}

bool PtyRun::WaitStopped(int seconds) {
  auto deadline = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < deadline && status_ < 0) {
    int status = 0;
    // Without WUNTRACED a stop would not be reported. The program may also end here, and its
    // status must be kept, as it can be reaped just once.
    pid_t pid = waitpid(pid_, &status, WNOHANG | WUNTRACED);
    if (pid == pid_ && WIFSTOPPED(status)) return true;
    if (pid == pid_) {
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return false;
    }
    Pump(50);
  }
  return false;
}

// A negative result means that the program was still running when the time ran out; death by a
// signal gives 128 plus its number, so 137 for SIGKILL.
int PtyRun::Wait(int seconds) {
  auto deadline = Clock::now() + std::chrono::seconds(seconds);
  while (!Ended() && Clock::now() < deadline) Pump(50);
  return status_;
}

std::string PtyRun::OutputWithoutCr() const {
  std::string text;
  for (char c : output_)
    if (c != '\r') text.push_back(c);
  return text;
}

int PtyRun::Count(std::string_view text) const {
  int n = 0;
  // Steps on by one character, so overlapping finds count too: "aa" is twice in "aaa".
  for (size_t p = output_.find(text); p != std::string::npos; p = output_.find(text, p + 1)) ++n;
  return n;
}

bool PtyRun::Ended() {
  if (status_ >= 0 || pid_ <= 0) return true;  // ended, or never started
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // What the program wrote just before its end may still be in the terminal; it is read now, as
  // later waits return at once.
  while (Pump(0)) {
  }
  return true;
}

// True only when bytes were added; a timeout and a failed read both give false, which ends the
// draining loop in Ended().
bool PtyRun::Pump(int ms) {
  pollfd fd = {master_, POLLIN, 0};
  if (poll(&fd, 1, ms) <= 0) return false;
  char buf[4096];
  ssize_t n = read(master_, buf, sizeof buf);
  if (n <= 0) return false;
  output_.append(buf, static_cast<size_t>(n));
  return true;
}

}  // namespace testsupport
