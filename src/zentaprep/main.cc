// zentaprep [--title TEXT] [--x-title TEXT] [--column N|NAME] [--output FILE] [FILE|-]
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
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(s, OnSignal);
  return zentaprep::Run(std::vector<std::string>(argv + 1, argv + argc), stdin, stdout, stderr);
}
