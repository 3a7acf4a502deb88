/*
 * Puts a known picture on the in-memory screen, has it saved as a PNG and checks the file read
 * back against platform::screen and platform::kPalette. The fixture resets the screen and the
 * image path around each test, since both are shared by the whole process. The tests that end a
 * run do so in a child process, so only the file comes back; the parent then paints the same
 * picture again to have something to compare with.
 */
#include "platform/screen/screenimage.h"

#include <gtest/gtest.h>
#include <png.h>  // PNG_COLOR_TYPE_PALETTE

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/runtime/runtime.h"
#include "platform/screen/screen.h"
#include "support/run.h"
#include "support/screenimage.h"

namespace {

using testsupport::ReadScreenImage;
using testsupport::ScreenImage;

// A picture with every colour: diagonal stripes.
void Paint() {
  // Bands are 7 pixels wide along a row and the 16 colours repeat every 112: on row 0, x 6 gives
  // 0, x 7 gives 1, x 111 gives 15 and x 112 gives 0 again. Each row down moves them 3 pixels to
  // the left.
  for (int y = 0; y < platform::kScreenHeight; ++y)
    for (int x = 0; x < platform::kScreenWidth; ++x)
      platform::PlotPixel(x, y, (x + 3 * y) / 7 % 16);
}

void ExpectScreen(const ScreenImage& image) {
  ASSERT_TRUE(image.ok);
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 480u);
  EXPECT_EQ(image.colourType, PNG_COLOR_TYPE_PALETTE);
  // Fatal, because the loop below indexes 16 entries; it ends only this helper, not the test that
  // called it.
  ASSERT_EQ(image.palette.size(), 16u);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(image.palette[i].red, platform::kPalette[i][0]) << i;
    EXPECT_EQ(image.palette[i].green, platform::kPalette[i][1]) << i;
    EXPECT_EQ(image.palette[i].blue, platform::kPalette[i][2]) << i;
  }
  ASSERT_EQ(image.pixels.size(), platform::screen.pixels.size());
  EXPECT_TRUE(image.pixels == std::vector<std::uint8_t>(platform::screen.pixels.begin(),
                                                        platform::screen.pixels.end()));
}

class ScreenImageTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("ZENTAVIO_DISPLAY", "none", 1);
    unsetenv("ZENTAVIO_SCREEN");
    platform::ResetScreen();
    dir_ = testsupport::TempDir();
  }
  void TearDown() override {
    unsetenv("ZENTAVIO_SCREEN");
    platform::ResetScreen();
  }
  std::string dir_;
};

TEST_F(ScreenImageTest, RoundTripsThePaletteIndices) {
  Paint();
  std::string error;
  ASSERT_TRUE(platform::WriteScreenImage(dir_ + "/s.png", error)) << error;
  ExpectScreen(ReadScreenImage(dir_ + "/s.png"));
}

TEST_F(ScreenImageTest, FailureIsOneWarning) {
  std::string error;
  EXPECT_FALSE(platform::WriteScreenImage(dir_ + "/none/s.png", error));
  EXPECT_FALSE(error.empty());
  setenv("ZENTAVIO_SCREEN", (dir_ + "/none/s.png").c_str(), 1);
  testing::internal::CaptureStderr();
  (void)platform::WriteScreenImageIfAsked();
  std::string err = testing::internal::GetCapturedStderr();
  // Comparing the whole text, with the error from the direct call, also fails on a second warning
  // or a stray line.
  EXPECT_EQ(err, std::string(platform::ProgramName()) +
                     ": warning: cannot write the screen image " + dir_ + "/none/s.png: " + error +
                     "\n");
}

// The end of a run writes the image, however the run ends.
using ScreenImageDeathTest = ScreenImageTest;

TEST_F(ScreenImageDeathTest, WrittenAtTheEndOfAGraphicsRun) {
  const std::string path = dir_ + "/end.png";
  EXPECT_EXIT(
      {
        setenv("ZENTAVIO_SCREEN", path.c_str(), 1);
        platform::SetVideoMode(platform::kGraphicsMode);
        Paint();
        platform::EndProgram(0);
      },
      testing::ExitedWithCode(0), "");
  Paint();  // the same picture here, to compare with
  ExpectScreen(ReadScreenImage(path));
}

TEST_F(ScreenImageDeathTest, WrittenAfterARunTimeError) {
  const std::string path = dir_ + "/error.png";
  EXPECT_EXIT(
      {
        setenv("ZENTAVIO_SCREEN", path.c_str(), 1);
        platform::SetVideoMode(platform::kGraphicsMode);
        Paint();
        platform::RunTimeError("range check");
      },
      testing::ExitedWithCode(2), "run-time error: range check");
  Paint();
  ExpectScreen(ReadScreenImage(path));
}

TEST_F(ScreenImageDeathTest, NotWrittenWithoutGraphics) {
  // No graphics mode is set before the end, so the path alone must not be enough to get an image.
  const std::string path = dir_ + "/text.png";
  EXPECT_EXIT(
      {
        setenv("ZENTAVIO_SCREEN", path.c_str(), 1);
        platform::EndProgram(0);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_FALSE(ReadScreenImage(path).ok);
}

}  // namespace
