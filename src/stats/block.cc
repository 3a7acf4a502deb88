#include "stats/block.h"

#include <algorithm>

#include "ibmscree/ibmscree.h"
#include "platform/console/console.h"
#include "platform/screen/screen.h"
#include "platform/screen/screenconsole.h"
#include "realconv/consolenum.h"
#include "stats/texts.h"

namespace stats {
namespace {

constexpr int kCellWidth = 8, kCellHeight = 16;

std::string TestLine(const char* name, double statistic, double p) {
  return name + realconv::RealText(statistic, 4, 9) + realconv::RealText(p, 2, 8);
}

bool Blank(int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (platform::ReadPixel(x, y) != platform::kConsoleBackground) return false;
  return true;
}

}  // namespace

std::vector<std::string> BlockLines(const Summary& s) {
  std::vector<std::string> lines;
  lines.push_back(kCountLabel + realconv::IntText(s.n, 10));
  if (s.mean) lines.push_back(kMeanLabel + realconv::RealText(*s.mean, 5, 14));
  if (s.sd) lines.push_back(kSdLabel + realconv::RealText(*s.sd, 5, 10));
  switch (WhyNoTest(s)) {
    case NoTest::kNone:
      lines.push_back(kTestHeader);
      lines.push_back(TestLine("AD", *s.ad, *s.adP));
      if (s.sw) lines.push_back(TestLine("SW", *s.sw, *s.swP));
      break;
    case NoTest::kTooFew:
      lines.push_back(kNoTest);
      lines.push_back(kTooFew);
      break;
    case NoTest::kAllEqual:
      lines.push_back(kNoTest);
      lines.push_back(kAllEqual);
      break;
  }
  return lines;
}

int FreeBlockRow(int rows, int columns) {
  const int width = std::min(columns, platform::kConsoleColumns) * kCellWidth;
  for (int row = kBlockFirstRow; row + rows <= platform::kConsoleRows; ++row) {
    if (Blank(0, row * kCellHeight, width, (row + rows) * kCellHeight)) return row;
  }
  return -1;
}

bool WriteBlock(const Summary& summary) {
  const std::vector<std::string> lines = BlockLines(summary);
  std::size_t columns = 0;
  for (const std::string& line : lines) columns = std::max(columns, line.size());
  const int row = FreeBlockRow(static_cast<int>(lines.size()), static_cast<int>(columns));
  if (row < 0) return false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ibmscree::GotoXY(0, static_cast<std::uint16_t>(row + i));
    platform::ConsoleWrite(lines[i]);
  }
  ibmscree::GotoXY(0, 0);
  return true;
}

}  // namespace stats
