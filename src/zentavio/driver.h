// The program driver: the title line, the command line, the usage text and
// the loading of the data file; then the drawing and the key loop.
#pragma once

#include <span>

#include "zentavio/dataset.h"

namespace zentavio {

constexpr int kStatusNormal = 0;
constexpr int kStatusLoadFailed = 1;

struct DriverState {
  DataSet data;
  int exitStatus = kStatusNormal;
};
extern DriverState driver;

// The title line, then the usage text or the load and the drawing. True when
// the graphs are on the screen and the key loop follows. `arguments` are the
// command-line arguments after the program's name.
bool PrepareGraphs(std::span<const char* const> arguments);

void ShowUsage();

// The whole run; returns the exit status.
int RunZentavio(std::span<const char* const> arguments);

}  // namespace zentavio
