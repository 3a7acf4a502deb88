/*
 * Runs a program in a forked child with its standard streams on pipes, then gathers what it wrote
 * and how it ended. The environment is prepared before the fork; the child resets its signals,
 * connects the pipes and executes the program. The parent feeds the input and drains both outputs
 * from one poll loop until both close or the time limit passes, then reaps the child. The PATH
 * search and the temporary directory are separate helpers.
 */
#include "support/run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "platform/runtime/runtime.h"

extern char** environ;

namespace testsupport {
namespace {

std::vector<std::string> Environment(const RunOptions& options) {
  std::vector<std::pair<std::string, std::string>> env = {{"ZENTAVIO_BEEP", "off"},
                                                          {"ZENTAVIO_DISPLAY", "none"}};
  for (const auto& kv : options.env) env.push_back(kv);
  std::vector<std::string> result;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    bool replaced = false;
    // The "=" makes the whole name match: replacing ZENTAVIO_BEEP leaves a variable such as
    // ZENTAVIO_BEEPER alone.
    for (const auto& kv : env) replaced |= entry.rfind(kv.first + "=", 0) == 0;
    if (!replaced) result.push_back(entry);
  }
  for (const auto& kv : env) {
    bool later = false;
    // Addresses within the vector stand for positions, so the last entry of a name wins. With
    // ZENTAVIO_BEEP=on in the options the list holds off, then on; the first is skipped and only
    // on is passed.
    for (const auto& other : env) later |= (&other > &kv && other.first == kv.first);
    if (!later) result.push_back(kv.first + "=" + kv.second);
  }
  return result;
}

}  // namespace

void ResetSignals() {
  // The run starts as from a shell: no signal ignored (the tests ignore
  // SIGPIPE), none blocked.
  for (int sig = 1; sig < NSIG; ++sig)
    if (sig != SIGKILL && sig != SIGSTOP) signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  // Ignored signals and the blocked mask both survive exec, so the child has to clear them itself.
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

RunResult Run(const std::vector<std::string>& argv, const RunOptions& options) {
  int in[2], out[2], err[2];
  if (pipe(in) || pipe(out) || pipe(err)) throw std::runtime_error("pipe");
  std::vector<std::string> env = Environment(options);
  pid_t pid = fork();
  if (pid == 0) {
    ResetSignals();
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // The child must drop its copy of in[1] too, or its standard input would never reach end of
    // file.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    if (!options.dir.empty() && chdir(options.dir.c_str()) != 0) _exit(127);
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    // No PATH search happens here: argv[0] must be a path, and a relative one is resolved after
    // the chdir.
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // A program that exits without reading its input then makes write fail instead of killing this
  // process; the setting stays after the call.
  signal(SIGPIPE, SIG_IGN);
  RunResult result;
  size_t written = 0;
  if (options.input.empty()) close(in[1]), in[1] = -1;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
  bool outOpen = true, errOpen = true;
  // The end of the outputs ends the loop, not the end of the program: a descendant still holding a
  // pipe keeps it going until the deadline.
  while (outOpen || errOpen) {
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
    if (!outOpen) fds[0].fd = -1;
    if (!errOpen) fds[1].fd = -1;
    if (poll(fds, 3, 100) < 0) continue;
    char buf[65536];
    if (fds[0].revents) {
      ssize_t n = read(out[0], buf, sizeof buf);
      if (n > 0)
        result.out.append(buf, n);
      else
        outOpen = false;
    }
    if (fds[1].revents) {
      ssize_t n = read(err[0], buf, sizeof buf);
      if (n > 0)
        result.err.append(buf, n);
      else
        errOpen = false;
    }
    if (in[1] >= 0 && fds[2].revents) {
      ssize_t n = write(in[1], options.input.data() + written, options.input.size() - written);
      if (n > 0) written += n;
      if (n <= 0 || written == options.input.size()) close(in[1]), in[1] = -1;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      // The status then comes out as 128 + 9 = 137.
      kill(pid, SIGKILL);
      result.err += "\n[killed: the run did not end in time]";
      break;
    }
  }
  if (in[1] >= 0) close(in[1]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

std::string TempDir() {
  const char* base = getenv("TEST_TMPDIR");
  std::string pattern = std::string(base ? base : "/tmp") + "/zentavio-test-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
  return pattern;
}

}  // namespace testsupport
