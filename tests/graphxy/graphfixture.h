// A graph on a coloured screen: opaque text cells show as black blocks, so
// every drawn cell can be found.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphxy/glyphs.h"
#include "graphxy/graphxy.h"
#include "platform/console/console.h"
#include "platform/input/keyboard.h"
#include "platform/screen/screen.h"

namespace graphtest {

constexpr int kBackground = 9;

class GraphTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::ResetScreen();
    // Console text stays off the screen under test.
    platform::SetConsoleScreenSink(nullptr);
    graphxy::ResetGraph();
    platform::UseFakeKeys("", "");
    platform::screen.pixels.fill(kBackground);
  }
};

// Runs of the axis colour along a row (or column): each run as its last
// position, the tick's own pixel of a two-pixel tick.
inline std::vector<std::pair<int, int>> Runs(bool alongRow, int at, int from, int to) {
  std::vector<std::pair<int, int>> runs;
  int start = -1;
  for (int i = from; i <= to + 1; ++i) {
    const bool on =
        i <= to && (alongRow ? platform::ReadPixel(i, at) : platform::ReadPixel(at, i)) == 7;
    if (on && start < 0) start = i;
    if (!on && start >= 0) {
      runs.push_back({start, i - 1});
      start = -1;
    }
  }
  return runs;
}

// Empty when the two-pixel ticks found along the row (or column) lie at
// `want` (each within `slack` of the exact position), and nowhere else.
inline std::string TicksAt(bool alongRow, int at, int from, int to, const std::vector<double>& want,
                           double slack = 0) {
  const auto runs = Runs(alongRow, at, from, to);
  std::string found;
  for (const auto& [a, b] : runs) found += " " + std::to_string(a) + ".." + std::to_string(b);
  bool ok = runs.size() == want.size();
  for (std::size_t i = 0; ok && i < runs.size(); ++i) {
    ok = runs[i].second - runs[i].first == 1 && std::fabs(runs[i].second - want[i]) <= slack;
  }
  if (ok) return "";
  std::string wanted;
  for (double w : want) wanted += " " + std::to_string(w);
  return "ticks at" + found + ", wanted" + wanted;
}

// X ticks, seen on a row between the tick tops and the frame's bottom edge
// (from the default frame's left edge on, clear of the Y zero label).
inline std::string XTicksAt(const std::vector<double>& px, double slack = 0) {
  return TicksAt(true, 346, 179, 639, px, slack);
}

// Y ticks on the left, seen on a column inside the tick length.
inline std::string YTicksAt(const std::vector<double>& py, double slack = 0, int column = 183) {
  return TicksAt(false, column, 42, 347, py, slack);
}

// Empty when no pixel of the block was drawn.
inline std::string Untouched(int x0, int y0, int x1, int y1) {
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      if (platform::ReadPixel(x, y) != kBackground) {
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") drawn";
      }
    }
  }
  return "";
}

}  // namespace graphtest
