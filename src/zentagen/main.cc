// Zentagen N: writes N pseudo-normal sample values to the standard output.
#include <cstdio>

#include "zentagen/zentagen.h"

int main(int argc, char* argv[]) {
  return zentagen::Run(argc, argv, stdout);
}
