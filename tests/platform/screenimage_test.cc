/*
 * Saves the in-memory screen as a PNG and decodes the file with libpng itself, comparing its size,
 * palette and pixels with platform::screen. ReadPng fills a PngImage and ExpectScreen judges it,
 * so a file that is missing or damaged reaches the tests as ok being false. Whole runs end in a
 * child process whose screen and environment are lost with it; the parent repaints the picture
 * before it compares.
 */
#include "platform/screenimage.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/runtime.h"
#include "platform/screen.h"
#include "support/run.h"

namespace {

struct PngImage {
  bool ok = false;
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colourType = 0;
  std::vector<png_color> palette;
  std::vector<std::uint8_t> indices;  // one byte a pixel
};

PngImage ReadPng(const std::string& path) {
  PngImage image;
  platform::DefaultFpEnv scope;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return image;
  // The null callbacks leave libpng's own error handling in place, which jumps to the buffer set
  // up by setjmp below.
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // setjmp gives 0 when first called; a later libpng error comes back here with another value, and
  // the block frees what was opened. It has to stand before the first read.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    image.ok = false;
    return image;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  image.width = png_get_image_width(png, info);
  image.height = png_get_image_height(png, info);
  // Asked before png_read_update_info, after which libpng would report the unpacked depth of 8
  // instead of the file's own.
  image.bitDepth = png_get_bit_depth(png, info);
  image.colourType = png_get_color_type(png, info);
  png_colorp colours = nullptr;
  int count = 0;
  // The entries belong to libpng and go with png_destroy_read_struct, so they are copied.
  if (png_get_PLTE(png, info, &colours, &count)) image.palette.assign(colours, colours + count);
  png_set_packing(png);  // indices below 8 bits become one byte each
  // Puts the unpacking into effect; from here a row takes width bytes, so row 2 of a 640-wide
  // image starts at index 1280.
  png_read_update_info(png, info);
  image.indices.resize(static_cast<std::size_t>(image.width) * image.height);
  for (png_uint_32 y = 0; y < image.height; ++y)
    png_read_row(png, &image.indices[y * image.width], nullptr);
  // Reads on to the closing chunk, so a file cut off after its pixels still takes the error path.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  image.ok = true;
  return image;
}

// A picture with every colour: diagonal stripes.
void Paint() {
  for (int y = 0; y < platform::kScreenHeight; ++y)
    for (int x = 0; x < platform::kScreenWidth; ++x)
      platform::PlotPixel(x, y, (x + 3 * y) / 7 % 16);
}

void ExpectScreen(const PngImage& image) {
  ASSERT_TRUE(image.ok);
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 480u);
  EXPECT_EQ(image.colourType, PNG_COLOR_TYPE_PALETTE);
  ASSERT_EQ(image.palette.size(), 16u);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(image.palette[i].red, platform::kPalette[i][0]) << i;
    EXPECT_EQ(image.palette[i].green, platform::kPalette[i][1]) << i;
    EXPECT_EQ(image.palette[i].blue, platform::kPalette[i][2]) << i;
  }
  ASSERT_EQ(image.indices.size(), platform::screen.pixels.size());
  EXPECT_TRUE(image.indices == std::vector<std::uint8_t>(platform::screen.pixels.begin(),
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
    // The environment outlives the test, so a path left here would ask later tests for an image.
    unsetenv("ZENTAVIO_SCREEN");
    platform::ResetScreen();
  }
  std::string dir_;
};

TEST_F(ScreenImageTest, RoundTripsThePaletteIndices) {
  Paint();
  std::string error;
  ASSERT_TRUE(platform::WriteScreenImage(dir_ + "/s.png", error)) << error;
  ExpectScreen(ReadPng(dir_ + "/s.png"));
}

TEST_F(ScreenImageTest, FailureIsOneWarning) {
  std::string error;
  EXPECT_FALSE(platform::WriteScreenImage(dir_ + "/none/s.png", error));
  EXPECT_FALSE(error.empty());
  setenv("ZENTAVIO_SCREEN", (dir_ + "/none/s.png").c_str(), 1);
  testing::internal::CaptureStderr();
  platform::WriteScreenImageIfAsked();
  std::string err = testing::internal::GetCapturedStderr();
  // error was filled by the direct call on the same path, so both routes must give the same
  // reason.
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
  ExpectScreen(ReadPng(path));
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
  // The child painted only its own copy of the screen; SetUp left this one reset.
  Paint();
  ExpectScreen(ReadPng(path));
}

TEST_F(ScreenImageDeathTest, NotWrittenWithoutGraphics) {
  const std::string path = dir_ + "/text.png";
  EXPECT_EXIT(
      {
        setenv("ZENTAVIO_SCREEN", path.c_str(), 1);
        platform::EndProgram(0);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_FALSE(ReadPng(path).ok);
}

}  // namespace
