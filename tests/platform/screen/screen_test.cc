#include "platform/screen/screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "platform/console/console.h"
#include "platform/screen/screenconsole.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

class ScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("ZENTAVIO_DISPLAY", "none", 1);
    platform::ResetScreen();
    platform::HomeScreenConsole();
  }
  void TearDown() override {
    platform::SetConsoleScreenSink(nullptr);
    platform::ResetScreen();
  }

  // Every pixel that is not colour 0.
  static Pixels Lit() {
    Pixels lit;
    for (int y = 0; y < platform::kScreenHeight; ++y)
      for (int x = 0; x < platform::kScreenWidth; ++x)
        if (platform::ReadPixel(x, y) != 0) lit.insert({x, y});
    return lit;
  }
  static Pixels Span(int x1, int x2, int y) {
    Pixels p;
    for (int x = x1; x <= x2; ++x) p.insert({x, y});
    return p;
  }
  static Pixels Column(int x, int y1, int y2) {
    Pixels p;
    for (int y = y1; y <= y2; ++y) p.insert({x, y});
    return p;
  }
  static Pixels Join(std::vector<Pixels> parts) {
    Pixels all;
    for (const Pixels& p : parts) all.insert(p.begin(), p.end());
    return all;
  }
  static Pixels Moved(const Pixels& p, int dx, int dy) {
    Pixels out;
    for (auto [x, y] : p) out.insert({x + dx, y + dy});
    return out;
  }
};

TEST_F(ScreenTest, HorizontalPatternFollowsTheColumn) {
  // 00FFh: bit (5 + i) mod 16 of pixel i, so columns whose x mod 16 is below 8.
  platform::SetLineStyle(0x00FF);
  platform::DrawLine(5, 10, 40, 10, 7);
  EXPECT_EQ(Lit(), Join({Span(5, 7, 10), Span(16, 23, 10), Span(32, 39, 10)}));
  // From the right end the same pixels: the walk starts at the left end.
  platform::ResetScreen();
  platform::SetLineStyle(0x00FF);
  platform::DrawLine(40, 10, 5, 10, 7);
  EXPECT_EQ(Lit(), Join({Span(5, 7, 10), Span(16, 23, 10), Span(32, 39, 10)}));
}

TEST_F(ScreenTest, VerticalPatternCountsFromTheUpperEnd) {
  // Pixel i at y = 20 + i is drawn when bit (5 + i) mod 16 is 1.
  for (auto [y1, y2] : {std::pair{20, 60}, std::pair{60, 20}}) {
    platform::ResetScreen();
    platform::SetLineStyle(0x00FF);
    platform::DrawLine(5, y1, 5, y2, 7);
    EXPECT_EQ(Lit(), Join({Column(5, 20, 22), Column(5, 31, 38), Column(5, 47, 54)})) << y1;
  }
}

TEST_F(ScreenTest, UndrawnPatternBitsLeaveThePixels) {
  platform::PlotPixel(9, 3, 4);
  platform::PlotPixel(1, 3, 4);
  platform::SetLineStyle(0x0F0F);  // columns 0-3 and 8-11 of every 16
  platform::DrawLine(0, 3, 15, 3, 2);
  for (int x = 0; x < 16; ++x) {
    int expected = (x % 8) < 4 ? 2 : 0;
    EXPECT_EQ(platform::ReadPixel(x, 3), expected) << x;
  }
  platform::SetLineStyle(0xF0F0);
  platform::DrawLine(0, 3, 15, 3, 5);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(platform::ReadPixel(x, 3), (x % 8) < 4 ? 2 : 5) << x;
}

TEST_F(ScreenTest, ClippingKeepsThePatternPhase) {
  platform::SetLineStyle(0x00FF);
  // First pixel at x = -3: its pattern bit is 13, so x 0-7 and 16-20 show.
  platform::DrawLine(-3, 0, 20, 0, 7);
  // A vertical line from y = -10 at x = 100: pixel i uses bit (4 + i) mod 16,
  // so steps 0-3 fall above the screen and steps 12-19 (y 2-9) come next.
  platform::DrawLine(100, -10, 100, 40, 7);
  // The right end beyond the screen: 600 mod 16 is 8, so 608-615 and 624-631.
  platform::DrawLine(600, 470, 700, 470, 7);
  EXPECT_EQ(Lit(), Join({Span(0, 7, 0), Span(16, 20, 0), Column(100, 2, 9), Column(100, 18, 25),
                         Column(100, 34, 40), Span(608, 615, 470), Span(624, 631, 470)}));
}

// A sloped line whose start is off the screen shows the pixels of the same
// line drawn wholly on it and moved there: the clipped steps keep their
// rounding.
TEST_F(ScreenTest, SlopedLinesClippedAtTheStartKeepTheirPixels) {
  struct Case {
    int x1, y1, x2, y2, dx, dy;  // the line, and where its on-screen copy moves
  };
  const std::vector<Case> cases = {
      {-20, 5, 30, 17, -20, 0},      // shallow, starting left of the screen
      {40, -30, 47, 20, 0, -30},     // steep, starting above it
      {100, 500, 110, 440, 0, 440},  // steep and rising, starting below it
      {-7, 300, 60, 251, -7, 0},     // shallow and rising
  };
  for (const Case& c : cases) {
    platform::ResetScreen();
    platform::DrawLine(c.x1 - c.dx, c.y1 - c.dy, c.x2 - c.dx, c.y2 - c.dy, 7);
    Pixels expected;
    for (auto [x, y] : Moved(Lit(), c.dx, c.dy))
      if (x >= 0 && y >= 0 && x < platform::kScreenWidth && y < platform::kScreenHeight)
        expected.insert({x, y});
    platform::ResetScreen();
    platform::DrawLine(c.x1, c.y1, c.x2, c.y2, 7);
    EXPECT_EQ(Lit(), expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

TEST_F(ScreenTest, LinesFarOutsideTheScreen) {
  platform::DrawLine(-32768, 240, 32767, 240, 3);
  platform::DrawLine(-30000, -30000, 30000, -20000, 3);  // never on the screen
  platform::DrawLine(320, -32768, 320, 32767, 3);
  EXPECT_EQ(Lit(), Join({Span(0, 639, 240), Column(320, 0, 479)}));
}

TEST_F(ScreenTest, LinesIncludeBothEndsAndAreTheSameFromEitherEnd) {
  struct Case {
    int x1, y1, x2, y2;
    Pixels pixels;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {7, 7, 7, 7, {{7, 7}}},
      {0, 0, 4, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
      {0, 4, 4, 0, {{0, 4}, {1, 3}, {2, 2}, {3, 1}, {4, 0}}},
      // A tie at the middle step goes toward the left end.
      {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}},
      {0, 1, 4, 0, {{0, 1}, {1, 1}, {2, 1}, {3, 0}, {4, 0}}},
      // Other ties go toward the nearer end: the line is point-symmetric.
      {0, 0, 8, 2, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}, {6, 2}, {7, 2}, {8, 2}}},
      {0, 2, 8, 0, {{0, 2}, {1, 2}, {2, 2}, {3, 1}, {4, 1}, {5, 1}, {6, 0}, {7, 0}, {8, 0}}},
      // Shallow: one pixel per column, at the nearest row (x 15 is the tie 1.5).
      {10, 10, 20, 13, {{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 11}, {15, 11},
                        {16, 12}, {17, 12}, {18, 12}, {19, 13}, {20, 13}}},
      // Steep: one pixel per row.
      {10, 10, 12, 18, {{10, 10}, {10, 11}, {10, 12}, {11, 13}, {11, 14}, {11, 15},
                        {12, 16}, {12, 17}, {12, 18}}},
      {30, 18, 27, 10, {{27, 10}, {27, 11}, {28, 12}, {28, 13}, {28, 14}, {29, 15},
                        {29, 16}, {30, 17}, {30, 18}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    platform::ResetScreen();
    platform::DrawLine(c.x1, c.y1, c.x2, c.y2, 7);
    EXPECT_EQ(Lit(), c.pixels) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    platform::ResetScreen();
    platform::DrawLine(c.x2, c.y2, c.x1, c.y1, 7);
    EXPECT_EQ(Lit(), c.pixels) << "reversed " << c.x1 << "," << c.y1;
  }
}

TEST_F(ScreenTest, SteepLinePatternCountsStepsNotColumns) {
  // i counts from the left end point along y; its x stays 10 for a while.
  platform::SetLineStyle(0x5555);         // bits 0, 2, 4, ...
  platform::DrawLine(10, 10, 12, 18, 7);  // x0 = 10: even steps drawn
  EXPECT_EQ(Lit(), (Pixels{{10, 10}, {10, 12}, {11, 14}, {12, 16}, {12, 18}}));
  platform::ResetScreen();
  platform::SetLineStyle(0x5555);
  platform::DrawLine(11, 10, 13, 18, 7);  // x0 = 11: odd steps drawn
  EXPECT_EQ(Lit(), (Pixels{{11, 11}, {12, 13}, {12, 15}, {13, 17}}));
}

TEST_F(ScreenTest, SmallCirclesAreExactPixelSets) {
  platform::DrawEllipse(100, 100, 1, 1, 6);
  EXPECT_EQ(Lit(), Moved(Pixels{{0, -1}, {-1, 0}, {1, 0}, {0, 1}}, 100, 100));
  platform::ResetScreen();
  platform::DrawEllipse(100, 100, 2, 2, 6);
  EXPECT_EQ(Lit(), Moved(Pixels{{-1, -2},
                                {0, -2},
                                {1, -2},
                                {-2, -1},
                                {2, -1},
                                {-2, 0},
                                {2, 0},
                                {-2, 1},
                                {2, 1},
                                {-1, 2},
                                {0, 2},
                                {1, 2}},
                         100, 100));
  EXPECT_EQ(platform::ReadPixel(100, 100), 0);
  EXPECT_EQ(platform::ReadPixel(101, 101), 0);
  platform::ResetScreen();
  platform::DrawEllipse(50, 60, 0, 0, 6);
  EXPECT_EQ(Lit(), (Pixels{{50, 60}}));
}

TEST_F(ScreenTest, EllipseOutline) {
  platform::DrawEllipse(200, 100, 4, 2, 6);
  EXPECT_EQ(Lit(), Moved(Pixels{{-2, -2},
                                {-1, -2},
                                {0, -2},
                                {1, -2},
                                {2, -2},
                                {-3, -1},
                                {3, -1},
                                {-4, 0},
                                {4, 0},
                                {-3, 1},
                                {3, 1},
                                {-2, 2},
                                {-1, 2},
                                {0, 2},
                                {1, 2},
                                {2, 2}},
                         200, 100));
  // Degenerate ellipses are lines.
  platform::ResetScreen();
  platform::DrawEllipse(200, 100, 3, 0, 6);
  EXPECT_EQ(Lit(), Span(197, 203, 100));
  platform::ResetScreen();
  platform::DrawEllipse(200, 100, 0, 2, 6);
  EXPECT_EQ(Lit(), Column(200, 98, 102));
}

TEST_F(ScreenTest, LargerCircleIsThinAndRound) {
  const int r = 40;
  platform::DrawEllipse(320, 240, r, r, 6);
  Pixels lit = Lit();
  ASSERT_FALSE(lit.empty());
  for (auto [x, y] : lit) {
    int dx = x - 320, dy = y - 240;
    // Within half a pixel of the radius, and the same under every mirror.
    EXPECT_LE(std::abs(dx * dx + dy * dy - r * r), r) << dx << "," << dy;
    EXPECT_TRUE(lit.count({320 - dx, 240 + dy}) && lit.count({320 + dx, 240 - dy}));
    EXPECT_TRUE(lit.count({320 + dy, 240 + dx})) << "not symmetric about the diagonal";
  }
  // One pixel wide: no 2x2 block anywhere.
  for (auto [x, y] : lit)
    EXPECT_FALSE(lit.count({x + 1, y}) && lit.count({x, y + 1}) && lit.count({x + 1, y + 1}));
}

TEST_F(ScreenTest, EllipsesAreClipped) {
  platform::DrawEllipse(0, 0, 2, 2, 6);
  platform::DrawEllipse(639, 479, 1, 1, 6);
  platform::DrawEllipse(320, 240, 30000, 30000, 6);  // all of it off the screen
  EXPECT_EQ(Lit(), (Pixels{{0, 2}, {1, 2}, {2, 1}, {2, 0}, {638, 479}, {639, 478}}));
}

// An ellipse at an edge is the same ellipse drawn in the middle, moved there
// and cut by the screen: touching, overhanging or just inside each edge.
TEST_F(ScreenTest, EllipsesAtTheEdgesAreTheMiddleOnesCut) {
  const struct { int rx, ry; } shapes[] = {{1, 1}, {2, 2}, {7, 7}, {9, 4}, {3, 11}, {12, 0}};
  for (const auto& shape : shapes) {
    SCOPED_TRACE(testing::Message() << "radii " << shape.rx << ", " << shape.ry);
    platform::ResetScreen();
    platform::DrawEllipse(320, 240, shape.rx, shape.ry, 0x1B);
    const Pixels middle = Lit();
    EXPECT_EQ(platform::ReadPixel(320 + shape.rx, 240), 0xB);
    const int xs[] = {shape.rx - 1,       shape.rx,       shape.rx + 1,      320,
                      639 - shape.rx - 1, 639 - shape.rx, 639 - shape.rx + 1};
    const int ys[] = {shape.ry - 1,       shape.ry,       shape.ry + 1,      240,
                      479 - shape.ry - 1, 479 - shape.ry, 479 - shape.ry + 1};
    for (int x : xs)
      for (int y : ys) {
        platform::ResetScreen();
        platform::DrawEllipse(x, y, shape.rx, shape.ry, 0x1B);
        Pixels want;
        for (auto [px, py] : Moved(middle, x - 320, y - 240))
          if (px >= 0 && py >= 0 && px < 640 && py < 480) want.insert({px, py});
        ASSERT_EQ(Lit(), want) << "centre " << x << ", " << y;
      }
  }
}

// Small ellipses keep their steps for the next of the same radii: taken in
// turns among more radii than are kept, each draws as on a fresh screen.
TEST_F(ScreenTest, EllipsesOfRadiiSeenBeforeDrawTheSame) {
  const struct {
    int rx, ry;
  } radii[] = {{2, 2}, {3, 3},  {5, 2},   {2, 5},  {31, 33},
               {6, 6}, {-3, 3}, {33, 32}, {0, 64}, {1, 63}};
  std::vector<Pixels> fresh;
  for (const auto& r : radii) {
    platform::ResetScreen();
    platform::DrawEllipse(100, 120, r.rx, r.ry, 3);
    fresh.push_back(Lit());
  }
  platform::ResetScreen();
  for (int round = 0; round < 3; ++round)
    for (std::size_t i = 0; i < std::size(radii); ++i) {
      const std::size_t k = round == 1 ? std::size(radii) - 1 - i : i;
      platform::screen.pixels.fill(0);
      platform::DrawEllipse(100, 120, radii[k].rx, radii[k].ry, 3);
      ASSERT_EQ(Lit(), fresh[k]) << "round " << round << " radii " << k;
    }
}

TEST_F(ScreenTest, PixelsAndColours) {
  for (int c = 0; c < 16; ++c) platform::PlotPixel(c, 0, c);
  for (int c = 0; c < 16; ++c) EXPECT_EQ(platform::ReadPixel(c, 0), c);
  platform::PlotPixel(0, 479, 9);
  platform::PlotPixel(639, 0, 9);
  platform::PlotPixel(-1, 5, 9);
  platform::PlotPixel(640, 5, 9);
  platform::PlotPixel(5, 480, 9);
  platform::PlotPixel(5, -1, 9);
  EXPECT_EQ(platform::ReadPixel(0, 479), 9);
  EXPECT_EQ(platform::ReadPixel(639, 0), 9);
  EXPECT_EQ(platform::ReadPixel(-1, 5), 0);
  EXPECT_EQ(platform::ReadPixel(640, 5), 0);
  EXPECT_EQ(platform::kPalette[6], (std::array<std::uint8_t, 3>{170, 85, 0}));
  EXPECT_EQ(platform::kPalette[8], (std::array<std::uint8_t, 3>{85, 85, 85}));
  EXPECT_EQ(platform::kPalette[14], (std::array<std::uint8_t, 3>{255, 255, 85}));
}

TEST_F(ScreenTest, PixelRowsAreReadPixelsWithZeroOutside) {
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) platform::PlotPixel(x, y, (x + 3 * y) % 16);
  struct Case {
    int y, x0, count;
  };
  for (const Case c : {Case{0, 0, 640},
                       {479, -5, 20},
                       {7, 630, 30},
                       {-1, 0, 8},
                       {480, 10, 8},
                       {3, 700, 4},
                       {3, -700, 1400},
                       {3, 100, 0}}) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(c.count) + 1, 99);
    platform::ReadPixelRow(c.y, c.x0, c.count, row.data());
    for (int i = 0; i < c.count; ++i)
      ASSERT_EQ(row[static_cast<std::size_t>(i)], platform::ReadPixel(c.x0 + i, c.y))
          << "row " << c.y << " from " << c.x0 << " pixel " << i;
    EXPECT_EQ(row.back(), 99) << "row " << c.y << " from " << c.x0;
  }
}

TEST_F(ScreenTest, GraphicsModeClearsAndHomesTheConsole) {
  EXPECT_EQ(platform::screen.lineStyle, 0xFFFF);
  platform::screen.pixels.fill(12);
  platform::screenConsole.row = 7;
  platform::screenConsole.column = 9;
  EXPECT_TRUE(platform::SetVideoMode(platform::kGraphicsMode));
  EXPECT_TRUE(platform::screen.graphics);
  EXPECT_TRUE(Lit().empty());
  EXPECT_EQ(platform::screenConsole.row, 0);
  EXPECT_EQ(platform::screenConsole.column, 0);
  // The console now reaches the screen: a CR moves the screen's cursor.
  platform::screenConsole.column = 9;
  platform::ConsoleWrite("\r");
  EXPECT_EQ(platform::screenConsole.column, 0);
  // A mode that cannot be shown changes nothing.
  EXPECT_FALSE(platform::SetVideoMode(0x13));
  EXPECT_TRUE(platform::screen.graphics);
  // Back to the start mode: the console no longer draws.
  EXPECT_TRUE(platform::SetVideoMode(platform::kTextMode));
  EXPECT_FALSE(platform::screen.graphics);
  EXPECT_TRUE(platform::screen.graphicsUsed);
  platform::screenConsole.column = 9;
  platform::ConsoleWrite("\r");
  EXPECT_EQ(platform::screenConsole.column, 9);
}

}  // namespace
