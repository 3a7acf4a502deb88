#include "platform/devices/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/console/console.h"
#include "platform/files/replacefile.h"
#include "platform/runtime/runtime.h"

extern char** environ;

namespace platform {
namespace {

// A job larger than any the hardcopy makes is not held whole.
constexpr std::size_t kMaxJob = std::size_t{1} << 20;
constexpr const char* kDefaultTarget = "zentavio.prn";

struct PrinterState {
  std::string* memory = nullptr;
  std::string target;   // as named, for the warning
  std::string pending;  // bytes not yet handed to the target
  int fd = -1;
  pid_t command = -1;     // the pipe command, while it runs
  bool mayBreak = true;   // a pipe or FIFO, whose reader may go (SIGPIPE)
  bool regular = false;   // a regular file: a job cut short is taken back
  bool document = false;  // FILE.pdf: the run's bytes, laid out at its end
  std::string jobs;       // ... those bytes
  bool jobBegun = false;  // part of the present job was written (a job over kMaxJob)
  off_t jobStart = 0;     // where in the file it began
  bool failed = false;    // the target is lost for this run: bytes are dropped
  bool warned = false;
  bool hookAdded = false;
};
PrinterDocumentMaker documentMaker = nullptr;
PrinterState printer;

void Warn(const std::string& what) {
  if (printer.warned) return;
  printer.warned = true;
  ErrWrite(std::string(ProgramName()) + ": printer: " + what + "\n");
}

void Fail(const std::string& what) {
  Warn(what);
  printer.failed = true;
  printer.pending.clear();
}

void OnExit() {
  PrinterClose();
}

bool IsDocument(const std::string& target) {
  if (target[0] == '|' || target.size() < 5) return false;
  std::string end = target.substr(target.size() - 4);
  for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return end == ".pdf";
}

// Past the file size limit a write fails with EFBIG instead of ending the
// run; a reader of a pipe or FIFO that has gone must not end it either.
struct QuietWrites {
  struct sigaction previousPipe, previousSize;
  bool pipe;
  explicit QuietWrites(bool mayBreak) : pipe(mayBreak) {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &previousSize);
    if (pipe) sigaction(SIGPIPE, &ignore, &previousPipe);
  }
  ~QuietWrites() {
    if (pipe) sigaction(SIGPIPE, &previousPipe, nullptr);
    sigaction(SIGXFSZ, &previousSize, nullptr);
  }
};

std::string TargetName() {
  const char* name = std::getenv("ZENTAVIO_PRINTER");
  return name && *name ? name : kDefaultTarget;
}

// A command of "|COMMAND" reads the bytes on its standard input.
bool StartCommand(const std::string& command) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  // The run ignores SIGPIPE; the command starts with it as a shell's would.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  char sh[] = "sh", dashC[] = "-c";
  std::string text = command;
  char* argv[] = {sh, dashC, text.data(), nullptr};
  pid_t pid;
  int rc = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[0]);
  if (rc != 0) {
    close(fds[1]);
    errno = rc;
    return false;
  }
  printer.fd = fds[1];
  printer.command = pid;
  return true;
}

void Open() {
  printer.target = TargetName();
  if (!printer.hookAdded) {
    printer.hookAdded = true;
    AddExitHook(OnExit);
  }
  if (printer.target[0] == '|') {
    std::string command = printer.target.substr(1);
    if (command.find_first_not_of(" \t") == std::string::npos) {
      Fail("no command after '|' in ZENTAVIO_PRINTER");
    } else if (!StartCommand(command)) {
      Fail("cannot run '" + command + "': " + std::strerror(errno));
    }
    return;
  }
  if (IsDocument(printer.target)) {
    if (!documentMaker) Fail("'" + printer.target + "': this program makes no PDF");
    printer.document = true;
    return;
  }
  printer.fd = open(printer.target.c_str(),
                    O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (printer.fd < 0) {
    Fail("cannot open '" + printer.target +
         "': " + (errno == ENXIO ? "no process reads the FIFO" : std::strerror(errno)));
    return;
  }
  // Opened without blocking only so that a FIFO with no reader fails at once;
  // of the flags set at the open, only O_APPEND is one F_SETFL keeps.
  fcntl(printer.fd, F_SETFL, O_APPEND);
  struct stat st;
  printer.regular = fstat(printer.fd, &st) == 0 && S_ISREG(st.st_mode);
  printer.mayBreak = !printer.regular;
}

// A regular file's job that failed part way is cut back to where it began,
// so that the file never ends inside a bit image that would swallow the
// next job; unless another run appended after it meanwhile.
void TakeBackJob(off_t written) {
  if (!printer.regular) return;
  const off_t end = lseek(printer.fd, 0, SEEK_CUR);
  struct stat st;
  if (end < 0 || fstat(printer.fd, &st) != 0 || st.st_size != end) return;
  const off_t start = printer.jobBegun ? printer.jobStart : end - written;
  if (start < end && ftruncate(printer.fd, start) != 0) return;
}

void WritePending() {
  if (printer.pending.empty() || printer.failed) return;
  if (printer.fd < 0 && !printer.document) Open();
  if (printer.failed) return;
  if (printer.document) {
    printer.jobs += printer.pending;
    printer.pending.clear();
    return;
  }
  QuietWrites quiet(printer.mayBreak);
  const char* p = printer.pending.data();
  std::size_t left = printer.pending.size();
  off_t written = 0;
  while (left > 0) {
    ssize_t n = write(printer.fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : EIO;
      if (written > 0 || printer.jobBegun) TakeBackJob(written);
      Fail("cannot write to '" + printer.target + "': " + std::strerror(error) +
           (printer.regular ? "; the job left out" : ""));
      break;
    }
    p += n;
    written += n;
    left -= static_cast<std::size_t>(n);
  }
  printer.pending.clear();
}

// The end of a job: what it sent leaves in one write.
void EndJob() {
  WritePending();
  printer.jobBegun = false;
}

// A part of a job too large to hold whole.
void WritePart() {
  const bool first = !printer.jobBegun;
  const off_t before = printer.regular && printer.fd >= 0 ? lseek(printer.fd, 0, SEEK_END) : 0;
  WritePending();
  if (first && printer.regular && !printer.failed) {
    printer.jobBegun = true;
    printer.jobStart = before;
  }
}

void WriteDocument() {
  if (!printer.document || printer.jobs.empty() || printer.failed) return;
  std::vector<std::string> warnings;
  const std::string pdf = documentMaker(printer.jobs, warnings);
  for (const std::string& warning : warnings) {
    ErrWrite(std::string(ProgramName()) + ": printer: " + printer.target + ": " + warning + "\n");
  }
  std::string error;
  QuietWrites quiet(false);
  if (!ReplaceFile(printer.target, pdf, error)) {
    Fail("cannot write '" + printer.target + "': " + error);
  }
  printer.jobs.clear();
}

// The command's end, if it comes within about a second; 0 while it runs.
pid_t WaitBriefly(pid_t command, int& status) {
  for (int i = 0; i < 100; ++i) {
    pid_t pid = waitpid(command, &status, WNOHANG);
    if (pid != 0 && !(pid < 0 && errno == EINTR)) return pid;
    timespec tick{0, 10 * 1000 * 1000};
    nanosleep(&tick, nullptr);
  }
  return 0;
}

}  // namespace

void PrinterByte(std::uint8_t byte) {
  if (printer.memory) {
    printer.memory->push_back(static_cast<char>(byte));
    return;
  }
  if (printer.failed) return;
  if (printer.fd < 0) Open();
  if (printer.failed) return;
  printer.pending.push_back(static_cast<char>(byte));
  if (printer.pending.size() >= kMaxJob) WritePart();
}

void PrinterBytes(const std::uint8_t* bytes, std::size_t count) {
  const char* text = reinterpret_cast<const char*>(bytes);
  if (printer.memory) {
    printer.memory->append(text, count);
    return;
  }
  if (printer.failed || count == 0) return;
  if (printer.fd < 0) Open();
  if (printer.failed) return;
  printer.pending.append(text, count);
  if (printer.pending.size() >= kMaxJob) WritePart();
}

void PrinterFlush() {
  EndJob();
}

void SetPrinterDocumentMaker(PrinterDocumentMaker maker) {
  documentMaker = maker;
}

void PrinterToMemory(std::string* sink) {
  WritePending();
  printer.memory = sink;
}

void PrinterClose() {
  EndJob();
  WriteDocument();
  if (printer.fd >= 0) {
    close(printer.fd);
    printer.fd = -1;
  }
  if (printer.command > 0) {
    int status = 0;
    pid_t pid = WaitBriefly(printer.command, status);
    if (pid == 0) {
      // A long wait is not silent.
      ErrWrite(std::string(ProgramName()) + ": printer: waiting for '" + printer.target.substr(1) +
               "' to finish\n");
      do {
        pid = waitpid(printer.command, &status, 0);
      } while (pid < 0 && errno == EINTR);
    }
    printer.command = -1;
    std::string command = printer.target.substr(1);
    if (pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
      Warn("'" + command + "' ended with status " + std::to_string(WEXITSTATUS(status)));
    } else if (pid > 0 && WIFSIGNALED(status)) {
      Warn("'" + command + "' ended by signal " + std::to_string(WTERMSIG(status)));
    }
  }
}

std::string PrinterDestination() {
  return printer.failed ? std::string() : printer.target;
}

void ResetPrinter() {
  PrinterClose();
  bool hookAdded = printer.hookAdded;
  printer = PrinterState{};
  printer.hookAdded = hookAdded;
}

}  // namespace platform
