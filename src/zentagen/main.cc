// Zentagen N: writes N pseudo-normal sample values to the standard output.
#include <csignal>
#include <cstdio>

#include "zentagen/zentagen.h"

int main(int argc, char* argv[]) {
  // A reader that has gone is told like a full disk, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  return zentagen::Run(argc, argv, stdout);
}
