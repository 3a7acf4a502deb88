// zentaprint [--paper a4|letter] [-o OUT.pdf|OUT.png] [FILE.prn|-]
#include <signal.h>

#include <cstdio>

#include "platform/files/replacefile.h"
#include "zentaprint/zentaprint.h"

namespace {

// Ended by a signal while writing: no half-written temporary file stays.
void OnSignal(int signal) {
  platform::RemovePendingTemporaryFile();
  ::signal(signal, SIG_DFL);
  raise(signal);
}

}  // namespace

int main(int argc, char* argv[]) {
#ifdef SIGHUP
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(s, OnSignal);
#else
  for (int s : {SIGINT, SIGTERM, SIGBREAK}) signal(s, OnSignal);  // Windows: Ctrl-C, Ctrl-Break
#endif
#ifdef SIGXFSZ
  // Past the file size limit a write fails (EFBIG) and says so, rather than
  // ending the program halfway.
  signal(SIGXFSZ, SIG_IGN);
  // A reader that goes away is a write error like any other.
  signal(SIGPIPE, SIG_IGN);
#endif
  return zentaprint::Run(std::vector<std::string>(argv + 1, argv + argc), stdin, stdout, stderr);
}
