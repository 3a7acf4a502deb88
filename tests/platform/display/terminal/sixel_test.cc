// The sixel image of a screen, read back with libsixel's decoder: exactly the
// screen's pixels, each an integral square, in the 16 palette colours.
#include "platform/display/terminal/sixel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen/screen.h"
#include "support/sixel.h"

namespace {

// Every colour in bands, and a pattern that changes at every pixel.
std::vector<std::uint8_t> TestScreen(int width, int height) {
  std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[y * width + x] =
          static_cast<std::uint8_t>(y < height / 2 ? x * 16 / width : (x * 7 + y * 3) % 16);
  return pixels;
}

class SixelTest : public testing::TestWithParam<int> {};

TEST_P(SixelTest, DecodesToTheScreenEnlarged) {
  const int scale = GetParam();
  const int w = platform::kScreenWidth, h = platform::kScreenHeight;
  std::vector<std::uint8_t> screen = TestScreen(w, h);
  std::string sixel =
      platform::SixelImage(platform::ViewOf(screen, w, h, platform::kPalette), scale);
  ASSERT_EQ(sixel.rfind("\x1bP", 0), 0u);
  ASSERT_EQ(sixel.substr(sixel.size() - 2), "\x1b\\");
  testsupport::DecodedSixel d = testsupport::DecodeSixel(sixel);
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.width, w * scale);
  ASSERT_EQ(d.height, h * scale);
  // A register holds percentages: 170 can only be 67 %, read back as 171.
  EXPECT_LE(d.worstError, 2);
  int wrong = 0;
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x)
      if (d.indices[y * d.width + x] != screen[(y / scale) * w + x / scale]) ++wrong;
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, SixelTest, testing::Values(1, 2, 3),
                         [](const testing::TestParamInfo<int>& info) {
                           return "times" + std::to_string(info.param);
                         });

// At six and more, a band can show the same rows as the one before it.
TEST(SixelImageTest, LargeScalesOfASmallPicture) {
  const int w = 40, h = 13;
  std::vector<std::uint8_t> picture = TestScreen(w, h);
  for (int scale : {5, 6, 7, 12}) {
    SCOPED_TRACE(scale);
    testsupport::DecodedSixel d = testsupport::DecodeSixel(
        platform::SixelImage(platform::ViewOf(picture, w, h, platform::kPalette), scale));
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.width, w * scale);
    ASSERT_EQ(d.height, h * scale);
    int wrong = 0;
    for (int y = 0; y < d.height; ++y)
      for (int x = 0; x < d.width; ++x)
        if (d.indices[y * d.width + x] != picture[(y / scale) * w + x / scale]) ++wrong;
    EXPECT_EQ(wrong, 0);
  }
}

TEST(SixelImageTest, NoImageOfNothing) {
  std::vector<std::uint8_t> none;
  EXPECT_EQ(platform::SixelImage(platform::ViewOf(none, 640, 480, platform::kPalette), 1), "");
  std::vector<std::uint8_t> one(1);
  EXPECT_EQ(platform::SixelImage(platform::ViewOf(one, 1, 1, platform::kPalette), 0), "");
  EXPECT_NE(platform::SixelImage(platform::ViewOf(one, 1, 1, platform::kPalette), 1), "");
}

TEST(SixelImageTest, SevenBitControlsAndSixteenRegisters) {
  const int w = 64, h = 12;
  std::string sixel =
      platform::SixelImage(platform::ViewOf(TestScreen(w, h), w, h, platform::kPalette), 1);
  for (unsigned char c : sixel) EXPECT_LT(c, 0x80);
  // Registers 0 to 15, each defined once, in RGB.
  for (int i = 0; i < 16; ++i)
    EXPECT_NE(sixel.find("#" + std::to_string(i) + ";2;"), std::string::npos) << i;
  EXPECT_EQ(sixel.find("#16;"), std::string::npos);
}

}  // namespace
