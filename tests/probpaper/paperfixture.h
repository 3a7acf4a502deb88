// The driver's paper on a fresh graphics screen, with the console text
// collected instead of shown.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <set>
#include <string>
#include <vector>

#include "graphxy/graphxy.h"
#include "mygrapha/mygrapha.h"
#include "platform/console/console.h"
#include "platform/input/keyboard.h"
#include "platform/screen/screen.h"
#include "probpaper/probpaper.h"
#include "support/sjis.h"

namespace papertest {

inline std::string& Console() {
  static std::string text;
  return text;
}
inline void Collect(unsigned char byte) {
  Console().push_back(static_cast<char>(byte));
}

// The bytes GotoXY(x, y) writes.
inline std::string Cursor(int x, int y) {
  return "\x1B[" + std::to_string(y + 1) + ";" + std::to_string(x + 1) + "f";
}

inline int Pixel(int x, int y) {
  return platform::ReadPixel(x, y);
}

// The rows of column x that hold `colour`, within from ... to.
inline std::set<int> RowsOf(int colour, int x, int from = 0, int to = 479) {
  std::set<int> rows;
  for (int y = from; y <= to; ++y)
    if (Pixel(x, y) == colour) rows.insert(y);
  return rows;
}

inline int CountColour(int colour) {
  int n = 0;
  for (std::uint8_t p : platform::screen.pixels) n += p == colour;
  return n;
}

// Any pixel of `colour` in the rectangle (inclusive)?
inline bool AnyIn(int colour, int x0, int y0, int x1, int y1) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (Pixel(x, y) == colour) return true;
  return false;
}

class PaperTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("ZENTAVIO_BEEP", "off", 1);
    setenv("ZENTAVIO_DISPLAY", "none", 1);
    platform::ResetScreen();
    graphxy::ResetGraph();
    probpaper::ResetPaper();
    platform::UseFakeKeys("", "");
    mygrapha::InitGraphics();
    platform::SetConsoleScreenSink(Collect);
    Console().clear();
  }
  void TearDown() override { platform::SetConsoleScreenSink(nullptr); }

  // The usage example's parameters on the driver's frame.
  static void DriverPaper(double minPercent = 0.5, double hmin = 40, double hmax = 90,
                          double hgdiv = 1, double hn_max = 6) {
    probpaper::SetPaperPlace(390, 610, 40, 430);
    probpaper::SetPaperParams(40, 90, 5, minPercent, hmin, hmax, 5, hgdiv, hn_max, 1);
    probpaper::SetPaperTitles("main title", "X-title", "[%]");
  }

  // The whole drawing of the driver for `values`.
  static void Draw(const std::vector<double>& values, std::uint8_t mark = probpaper::MarkCircle) {
    probpaper::DrawPaper(false, true);
    for (double v : values) probpaper::AddValue(v);
    probpaper::FinishPaper(mark, 6);
  }
};

}  // namespace papertest
