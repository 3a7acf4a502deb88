// The PNG encoder on small pictures of its own: the rows it is given (not
// the screen's), their palette, an odd width; and a failure's reason kept to
// the room it is given.
#include "platform/picture/png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Every index a colour of its own, none of them the screen's.
platform::Palette OwnPalette() {
  platform::Palette palette{};
  for (int i = 0; i < 16; ++i)
    palette[i] = {static_cast<std::uint8_t>(i * 16 + 1), static_cast<std::uint8_t>(250 - i * 9),
                  static_cast<std::uint8_t>(i * 5)};
  return palette;
}

struct Decoded {
  bool ok = false;
  unsigned width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
};

Decoded Decode(const std::string& png) {
  Decoded d;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return d;
  image.format = PNG_FORMAT_RGB;
  d.width = image.width;
  d.height = image.height;
  d.rgb.resize(PNG_IMAGE_SIZE(image));
  d.ok = png_image_finish_read(&image, nullptr, d.rgb.data(), 0, nullptr);
  return d;
}

TEST(EncodePngTest, TheRowsAndPaletteOfTheViewItIsGiven) {
  // 5 x 3 pixels, each row followed by two bytes that are not the picture's.
  const std::uint8_t pixels[] = {
      0,  1,  2,  3,  4,  0xEE, 0xEE,  //
      5,  6,  7,  8,  9,  0xEE, 0xEE,  //
      10, 11, 12, 13, 15,
  };
  const platform::Palette palette = OwnPalette();
  const platform::ScreenView view = {pixels, 5, 3, 7, &palette};
  std::string png = "kept";
  char message[64] = "";
  ASSERT_TRUE(platform::EncodePng(view, &png, message, sizeof message)) << message;
  ASSERT_EQ(png.substr(0, 4), "kept");  // appended
  png.erase(0, 4);
  // 4-bit indexed colour.
  ASSERT_GT(png.size(), 26u);
  EXPECT_EQ(png[24], 4);
  EXPECT_EQ(png[25], 3);
  const Decoded d = Decode(png);
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.width, 5u);
  ASSERT_EQ(d.height, 3u);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      const auto& want = palette[pixels[y * 7 + x]];
      const std::uint8_t* got = &d.rgb[(y * 5 + x) * 3];
      EXPECT_EQ(got[0], want[0]);
      EXPECT_EQ(got[1], want[1]);
      EXPECT_EQ(got[2], want[2]);
    }
}

// A failure's reason is cut to the size given, the bytes after it untouched.
TEST(EncodePngTest, AReasonStaysWithinTheRoomGiven) {
  const platform::Palette palette = OwnPalette();
  // Beyond the widths libpng takes; one without a limit makes the image.
  const std::vector<std::uint8_t> wide(3'000'000, 1);
  const platform::ScreenView views[] = {
      {},
      {wide.data(), 3'000'000, 1, 3'000'000, &palette},
  };
  for (const platform::ScreenView& view : views) {
    SCOPED_TRACE(view.width);
    char message[16];
    std::memset(message, 'x', sizeof message);
    std::string png;
    if (platform::EncodePng(view, &png, message, 5)) {
      EXPECT_NE(view.width, 0);
      continue;
    }
    EXPECT_LT(std::strlen(message), 5u);
    EXPECT_EQ(std::string(message + 5, sizeof message - 5), std::string(sizeof message - 5, 'x'));
  }
}

}  // namespace
