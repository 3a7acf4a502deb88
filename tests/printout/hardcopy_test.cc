// The renderer against the screen: the hardcopy of a drawn screen, laid out,
// shows the screen's columns 150 to 640 dot for dot.
#include <gtest/gtest.h>

#include <string>

#include "hardcpts/hardcpts.h"
#include "platform/devices/printer.h"
#include "platform/input/keyboard.h"
#include "platform/screen/screen.h"
#include "printout/printout.h"
#include "support/run.h"
#include "support/screenimage.h"

namespace {

using testsupport::ScreenImage;

// A run of the program that typed H: its printer bytes and its screen.
struct HardcopyRun {
  std::string printed;
  ScreenImage screen;
};

HardcopyRun RunWithH(const std::string& dataFile) {
  const std::string dir = testsupport::TempDir();
  testsupport::RunOptions options;
  options.input = "H";
  options.env = {{"ZENTAVIO_PRINTER", dir + "/p.prn"}, {"ZENTAVIO_SCREEN", dir + "/s.png"}};
  auto r = testsupport::Run({ZENTAVIO_BIN, dataFile}, options);
  EXPECT_EQ(r.status, 0) << r.err;
  return {testsupport::ReadFile(dir + "/p.prn"), testsupport::ReadScreenImage(dir + "/s.png")};
}

// Every dot of the page against the screen's pixel it stands for: each pixel
// `width` dots wide (the density) and `size` dots both ways (dotSize 2), from
// the page's (column, row); every other dot of the page clear.
void ExpectScreenDots(const printout::Printout& page, const ScreenImage& screen, int column,
                      int row, int width, int size) {
  ASSERT_EQ(page.pages.size(), 1u);
  ASSERT_TRUE(page.warnings.empty()) << page.warnings.front();
  const int columns = 491 * width * size, rows = 480 * size;
  long wrong = 0, ink = 0;
  std::string first;
  for (int r = 0; r < page.sheet.rows; ++r) {
    for (int c = 0; c < page.sheet.columns; ++c) {
      const bool dot = printout::Dot(page, 0, c, r);
      bool expected = false;
      if (c >= column && c < column + columns && r >= row && r < row + rows) {
        const int x = 150 + (c - column) / (width * size), y = (r - row) / size;
        expected = x < 640 && screen.At(x, y) != 0;
      }
      ink += expected;
      if (dot != expected && wrong++ == 0) {
        first = "column " + std::to_string(c) + " row " + std::to_string(r);
      }
    }
  }
  EXPECT_GT(ink, 10000);
  EXPECT_EQ(wrong, 0) << "first at " << first;
}

TEST(PrintoutAgainstTheScreen, TheProgramsOwnHardcopy) {
  const HardcopyRun run = RunWithH(ZENTAVIO_SOURCE_DIR "/examples/sample200.dat");
  ASSERT_TRUE(run.screen.ok);
  const auto page = printout::Render(run.printed, printout::Paper::kA4);
  // Two line feeds at 1/6 inch before ESC @, and 8 blanks at 10 an inch.
  ExpectScreenDots(page, run.screen, page.sheet.leftMargin + 8 * 36, page.sheet.topMargin + 60, 3,
                   1);
}

TEST(PrintoutAgainstTheScreen, EveryDensityAndDoubledDots) {
  const HardcopyRun run = RunWithH(ZENTAVIO_SOURCE_DIR "/examples/usage.dat");
  ASSERT_TRUE(run.screen.ok);
  struct Case {
    int mode, dotSize, width;
  } cases[] = {{33, 1, 3}, {38, 1, 4}, {39, 1, 2}, {39, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE("ESC * " + std::to_string(c.mode) + ", dotSize " + std::to_string(c.dotSize));
    platform::ResetScreen();
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        platform::PlotPixel(x, y, run.screen.At(x, y));
      }
    }
    platform::UseFakeKeys("", "");
    hardcpts::ResetHardcopy();
    std::string printed;
    platform::PrinterToMemory(&printed);
    hardcpts::VGAHardCopy('E', 150, 640, 0, c.dotSize == 1 ? 460 : 470, c.mode, 8, c.dotSize);
    platform::PrinterToMemory(nullptr);
    const auto page = printout::Render(printed, printout::Paper::kA4);
    ExpectScreenDots(page, run.screen, page.sheet.leftMargin + 8 * 36, page.sheet.topMargin,
                     c.width, c.dotSize);
  }
}

}  // namespace
