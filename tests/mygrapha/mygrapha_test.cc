/*
 * Draws through mygrapha into the in-memory framebuffer and checks the pixels that result, either
 * as one filled rectangle on a background of 0 or by comparing the whole framebuffer with what the
 * platform's own primitive draws. The screen and mygrapha's limits are shared state, so the
 * fixture resets both before each test. A test that draws again for a new comparison resets the
 * screen first, because leftover pixels would fail it.
 */
#include "mygrapha/mygrapha.h"

#include <gtest/gtest.h>

#include "mygrapha/pixels.h"
#include "platform/screen/screen.h"

namespace {

using pixeltest::OnlyRect;
using pixeltest::Rect;

class MygraphaTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::ResetScreen();
    mygrapha::ResetMygrapha();
  }
};

TEST_F(MygraphaTest, LimitsStartAtTheScreenEdges) {
  EXPECT_EQ(mygrapha::state.xLimit, 639.0);
  EXPECT_EQ(mygrapha::state.yLimit, 479.0);
}

TEST_F(MygraphaTest, ClampedLineClampsEachEndPointOnItsOwn) {
  // The last row shows the rounding: 10.5 becomes 11, while 20.4 and 19.5 both become 20, which
  // leaves a flat line from x = 11 to 12.
  const struct {
    double x1, y1, x2, y2;
    Rect drawn;
  } cases[] = {
      {-5, 240, 700, 240, {0, 240, 639, 240}},    {10, -20, 10, 500, {10, 0, 10, 479}},
      {639.4, 10, 639.4, 20, {639, 10, 639, 20}}, {639.6, 10, 639.6, 20, {639, 10, 639, 20}},
      {700, -3, 800, -7, {639, 0, 639, 0}},       {10.5, 20.4, 12.4, 19.5, {11, 20, 12, 20}},
  };
  for (const auto& c : cases) {
    platform::ResetScreen();
    mygrapha::ClampedLine(5, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(OnlyRect(c.drawn, 5), "") << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
  }
}

TEST_F(MygraphaTest, ClampedLineChangesTheSlopeInsteadOfClipping) {
  // Clamping moves the start to (0, 0), giving a diagonal. Clipping would keep the slope of one
  // half and enter the screen at (0, 50).
  mygrapha::ClampedLine(9, -100, 0, 100, 100);
  auto drawn = platform::screen.pixels;
  platform::ResetScreen();
  platform::DrawLine(0, 0, 100, 100, 9);
  EXPECT_EQ(drawn, platform::screen.pixels);
}

TEST_F(MygraphaTest, ThickLineThickensUpwardAndLeft) {
  mygrapha::ThickLine(7, 100, 200, 300, 200);
  EXPECT_EQ(OnlyRect({99, 199, 300, 200}, 7), "");

  platform::ResetScreen();
  mygrapha::ThickLine(7, 50, 300, 50, 100);
  EXPECT_EQ(OnlyRect({49, 99, 50, 300}, 7), "");
}

TEST_F(MygraphaTest, ThickLineOnTheScreenEdgeStaysOnePixelWide) {
  // Column -1 does not exist, so the thickening to the left is lost, while the one upward still
  // adds row 99.
  mygrapha::ThickLine(7, 0, 100, 0, 200);
  EXPECT_EQ(OnlyRect({0, 99, 0, 200}, 7), "");

  platform::ResetScreen();
  mygrapha::ThickLine(7, 100, 0, 300, 0);
  EXPECT_EQ(OnlyRect({99, 0, 300, 0}, 7), "");
}

TEST_F(MygraphaTest, InitGraphicsClearsAndSetsTheBrokenPattern) {
  // Dirty pixels and another style come first, so that the checks cannot pass on the state left by
  // SetUp.
  pixeltest::Fill(3);
  platform::SetLineStyle(0x1234);
  mygrapha::InitGraphics();
  EXPECT_TRUE(platform::screen.graphics);
  EXPECT_EQ(platform::screen.lineStyle, 0x00FF);
  EXPECT_EQ(pixeltest::CountOther(0), 0);

  mygrapha::ClampedLine(7, 0, 5, 40, 5);
  // 0x00FF gives eight pixels on and eight off: x = 0 to 7 are drawn, 8 to 15 are not, and x = 40
  // is off again.
  for (int x = 0; x <= 40; ++x) EXPECT_EQ(pixeltest::Pixel(x, 5), x % 16 < 8 ? 7 : 0) << x;

  // A second call sets both again.
  platform::SetLineStyle(0xFFFF);
  mygrapha::InitGraphics();
  EXPECT_EQ(platform::screen.lineStyle, 0x00FF);
  EXPECT_EQ(pixeltest::CountOther(0), 0);
}

TEST_F(MygraphaTest, CircleIsTheEllipseWithEqualRadii) {
  mygrapha::Circle(320, 240, 50, 6);
  auto drawn = platform::screen.pixels;
  platform::ResetScreen();
  platform::DrawEllipse(320, 240, 50, 50, 6);
  EXPECT_EQ(drawn, platform::screen.pixels);
}

using MygraphaDeathTest = MygraphaTest;

TEST_F(MygraphaDeathTest, CircleRejectsValuesOutsideTheUnsignedRange) {
  // Each row breaks one argument. 65536 would pass as 0 if it were cut to 16 bits before the
  // check.
  const int cases[][4] = {
      {-1, 10, 5, 7},    {10, -1, 5, 7},     {10, 10, -1, 7},   {10, 10, 5, -1},
      {32768, 10, 5, 7}, {10, 10, 5, 32768}, {10, 65536, 5, 7}, {10, 10, -2147483647 - 1, 7}};
  for (const auto& c : cases) {
    EXPECT_EXIT(mygrapha::Circle(c[0], c[1], c[2], c[3]), testing::ExitedWithCode(2),
                "^zentavio: run-time error: value out of range in Circle\n$");
  }
  // The largest values of the range are taken.
  mygrapha::Circle(32767, 32767, 0, 32767);
  mygrapha::Circle(0, 0, 0, 0);
}

}  // namespace
