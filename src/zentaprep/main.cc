// zentaprep [--title TEXT] [--x-title TEXT] [--column N|NAME] [--output FILE] [FILE|-]
#include <cstdio>

#include "zentaprep/zentaprep.h"

int main(int argc, char* argv[]) {
  return zentaprep::Run(std::vector<std::string>(argv + 1, argv + argc), stdin, stdout, stderr);
}
