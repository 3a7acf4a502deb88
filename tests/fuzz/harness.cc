#include "harness.h"

#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/runtime/runtime.h"

namespace fuzzharness {
namespace {

struct RunEnded {
  int status;
};

struct HarnessState {
  bool prepared = false;
  bool verbose = false;  // FUZZ_VERBOSE set: each run's end on the standard error
  std::string inputPath;
  std::string lastError;
  sigjmp_buf fpeJump;
  volatile sig_atomic_t armed = 0;
};
HarnessState harness;

// An arithmetic fault (an integer division by zero: the reals trap
// nothing) interrupts arbitrary code: leave the handler by a jump, then
// end the run from the harness's own frame like the system's handler would.
void OnFpe(int sig) {
  if (!harness.armed) {
    signal(sig, SIG_DFL);
    raise(sig);
    return;
  }
  harness.armed = 0;
  siglongjmp(harness.fpeJump, 1);
}

[[noreturn]] void EndTrap(int status) {
  throw RunEnded{status};
}

[[noreturn]] void ErrorTrap(const char* what) {
  harness.lastError = what;
  platform::EndProgram(2);
}

void RemoveInput() {
  if (!harness.inputPath.empty()) unlink(harness.inputPath.c_str());
}

}  // namespace

void Prepare() {
  if (harness.prepared) return;
  harness.prepared = true;
  harness.verbose = std::getenv("FUZZ_VERBOSE") != nullptr;
  int null = open("/dev/null", O_WRONLY);
  if (null >= 0) {
    dup2(null, 1);
    close(null);
  }
  const char* tmp = std::getenv("TMPDIR");
  // The name shows in the main title: the same length in every process.
  char name[32];
  std::snprintf(name, sizeof name, "/zentavio-fuzz-%07d.dat", static_cast<int>(getpid()));
  harness.inputPath = std::string(tmp && *tmp ? tmp : "/tmp") + name;
  std::atexit(RemoveInput);
  // Headless and silent; the screen and the printer stay in memory.
  setenv("ZENTAVIO_DISPLAY", "none", 1);
  setenv("ZENTAVIO_BEEP", "off", 1);
  unsetenv("ZENTAVIO_SCREEN");
  unsetenv("ZENTAVIO_PRINTER");
  platform::SetEndProgramTrap(EndTrap);
  platform::SetRunTimeErrorTrap(ErrorTrap);
  struct sigaction fpe = {};
  fpe.sa_handler = OnFpe;
  fpe.sa_flags = SA_NODEFER;
  sigemptyset(&fpe.sa_mask);
  sigaction(SIGFPE, &fpe, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

const std::string& WriteInput(const std::uint8_t* data, std::size_t size) {
  std::ofstream out(harness.inputPath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  // A fixed last-write time, so that the title's stamp is the same each run.
  const timespec times[2] = {{1709647620, 0}, {1709647620, 0}};
  if (!out || utimensat(AT_FDCWD, harness.inputPath.c_str(), times, 0) != 0) {
    std::perror(harness.inputPath.c_str());
    std::abort();
  }
  return harness.inputPath;
}

int RunContained(const std::function<void()>& body) {
  harness.lastError.clear();
  int status = 0;
  try {
    if (sigsetjmp(harness.fpeJump, 1) != 0) {
      harness.lastError = "arithmetic fault";
      platform::EndProgram(2);
    }
    harness.armed = 1;
    body();
    harness.armed = 0;
    platform::EndProgram(0);
  } catch (const RunEnded& end) {
    status = end.status;
  }
  harness.armed = 0;
  if (harness.verbose)
    std::fprintf(stderr, "run: status %d%s%s\n", status, harness.lastError.empty() ? "" : ": ",
                 harness.lastError.c_str());
  return status;
}

const std::string& LastRunTimeError() {
  return harness.lastError;
}

}  // namespace fuzzharness
