// zentaprep [OPTIONS] [FILE|-]: see zentaprep --help
#include <signal.h>

#include <cstdio>

#include "platform/files/replacefile.h"
#include "zentaprep/zentaprep.h"

namespace {

// Ended by a signal while writing: no half-written temporary file stays.
void OnSignal(int signal) {
  platform::RemovePendingTemporaryFile();
  ::signal(signal, SIG_DFL);
  raise(signal);
}

}  // namespace

int main(int argc, char* argv[]) {
  for (int s : {SIGINT, SIGTERM}) signal(s, OnSignal);
#ifdef SIGHUP
  signal(SIGHUP, OnSignal);
  signal(SIGQUIT, OnSignal);
#endif
#ifdef SIGBREAK
  signal(SIGBREAK, OnSignal);  // Windows: Ctrl-Break
#endif
  // Past the file size limit a write fails (EFBIG) and the temporary file
  // goes, rather than the run being killed with it left behind.
#ifdef SIGXFSZ
  signal(SIGXFSZ, SIG_IGN);
#endif
  return zentaprep::Run(std::vector<std::string>(argv + 1, argv + argc), stdin, stdout, stderr);
}
