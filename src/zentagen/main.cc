// Zentagen N: writes N pseudo-normal sample values to the standard output.
#include <csignal>
#include <cstdio>
#include <cstring>

#include "zentagen/zentagen.h"

int main(int argc, char* argv[]) {
  // A reader that has gone is told like a full disk, not a silent death.
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_IGN);
#endif
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs("zentagen " ZENTAVIO_VERSION "\n", stdout);
    return std::fflush(stdout) == 0 ? 0 : 3;
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(
        "usage: zentagen N\n"
        "Writes N reproducible pseudo-normal sample values (mean about 99.85, standard\n"
        "deviation about 5.77) in the data file's number format, five to a line.\n",
        stdout);
    return std::fflush(stdout) == 0 ? 0 : 3;
  }
  return zentagen::Run(argc, argv, stdout);
}
