// The kitty image of a screen, taken apart as the terminal does: chunks of
// base64 that make one PNG holding exactly the screen's colours, enlarged.
#include "platform/display/terminal/kitty.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/picture/png.h"
#include "platform/screen/screen.h"

namespace {

// Takes the output of KittyImage apart and compares the picture inside with the source screen
// pixel by pixel. Split separates the escape sequences into control keys and one joined payload,
// FromBase64 turns that payload into PNG bytes, and libpng decodes them. The payload has to be
// joined before decoding, as the chunks together form a single PNG.
std::string FromBase64(const std::string& text) {
  std::string out;
  unsigned v = 0;
  int bits = 0;
  for (char c : text) {
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // strchr also finds the terminating zero of the digits, so a zero byte would pass as digit 64
    // without this test.
    const char* p = c ? std::strchr(digits, c) : nullptr;
    if (!p) continue;  // padding
    v = v << 6 | static_cast<unsigned>(p - digits);
    bits += 6;
    // A byte leaves as soon as eight bits are there, and the rest wait for the next digit. For
    // "TWFu", T = 19 and W = 22 give 1238 in 12 bits; shifted right by 4 that is 77, 'M', with 4
    // bits left over.
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((v >> bits) & 0xFF);
    }
  }
  return out;
}

struct Transfer {
  std::vector<std::string> controls;  // the keys of each chunk
  std::string payload;                // the base64 text, joined
  // Counts base64 characters only, without the keys and the escape bytes around them.
  size_t longestChunk = 0;
};

Transfer Split(const std::string& bytes) {
  Transfer t;
  size_t at = 0;
  while (at < bytes.size()) {
    EXPECT_EQ(bytes.compare(at, 3, "\x1b_G"), 0) << at;
    size_t end = bytes.find("\x1b\\", at);
    size_t semi = bytes.find(';', at);
    // A missing semicolon is caught as well, since npos is greater than any end. Leaving the loop
    // matters: npos + 2 wraps to 1, and the scan would start over near the front.
    if (end == std::string::npos || semi > end) {
      // ADD_FAILURE rather than an ASSERT, which cannot be used in a function that returns a
      // value.
      ADD_FAILURE() << "unterminated chunk at " << at;
      break;
    }
    t.controls.push_back(bytes.substr(at + 3, semi - at - 3));
    t.payload += bytes.substr(semi + 1, end - semi - 1);
    t.longestChunk = std::max(t.longestChunk, end - semi - 1);
    at = end + 2;
  }
  return t;
}

class KittyTest : public testing::TestWithParam<int> {};

TEST_P(KittyTest, OnePngOfTheScreenEnlarged) {
  const int scale = GetParam();
  const int w = platform::kScreenWidth, h = platform::kScreenHeight;
  std::vector<std::uint8_t> screen(static_cast<size_t>(w) * h);
  // Colours run in threes and shift by one on each line, so a picture displaced by a line or a
  // column does not match.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) screen[y * w + x] = static_cast<std::uint8_t>((x / 3 + y) % 16);
  Transfer t =
      Split(platform::KittyImage(platform::ViewOf(screen, w, h, platform::kPalette), scale));
  ASSERT_GE(t.controls.size(), 1u);
  // The keys come with the first chunk; only the last says m=0.
  EXPECT_EQ(t.controls.front().rfind("a=T,f=100,i=1,q=2,C=1,m=", 0), 0u);
  for (size_t i = 0; i < t.controls.size(); ++i) {
    std::string more = i + 1 < t.controls.size() ? "m=1" : "m=0";
    EXPECT_EQ(t.controls[i].substr(t.controls[i].size() - 3), more) << i;
    // Chunks after the first carry nothing but the m key.
    if (i > 0) {
      EXPECT_EQ(t.controls[i], more);
    }
  }
  EXPECT_LE(t.longestChunk, 4096u);

  std::string png = FromBase64(t.payload);
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
  ASSERT_EQ(image.width, static_cast<unsigned>(w * scale));
  ASSERT_EQ(image.height, static_cast<unsigned>(h * scale));
  // The format must be set between the two read calls: PNG_IMAGE_SIZE and the layout of the
  // decoded pixels both depend on it.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  int wrong = 0;
  for (int y = 0; y < h * scale; ++y)
    for (int x = 0; x < w * scale; ++x) {
      // Each source pixel covers a square of scale x scale: at scale 3, columns 6 to 8 all come
      // from column 2.
      const auto& want = platform::kPalette[screen[(y / scale) * w + x / scale]];
      const std::uint8_t* got = &rgb[(static_cast<size_t>(y) * w * scale + x) * 3];
      if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2]) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, KittyTest, testing::Values(1, 2, 3, 4, 5),
                         [](const testing::TestParamInfo<int>& info) {
                           return "times" + std::to_string(info.param);
                         });

TEST(KittyImageTest, NoImageOfNothing) {
  std::vector<std::uint8_t> none;
  EXPECT_EQ(platform::KittyImage(platform::ViewOf(none, 640, 480, platform::kPalette), 1), "");
  std::vector<std::uint8_t> one(1);
  EXPECT_EQ(platform::KittyImage(platform::ViewOf(one, 1, 1, platform::kPalette), 0), "");
  // The smallest picture fits one chunk, which therefore has the opening keys and the closing m=0
  // together.
  Transfer t = Split(platform::KittyImage(platform::ViewOf(one, 1, 1, platform::kPalette), 1));
  ASSERT_EQ(t.controls.size(), 1u);
  EXPECT_EQ(t.controls[0], "a=T,f=100,i=1,q=2,C=1,m=0");
}

}  // namespace
