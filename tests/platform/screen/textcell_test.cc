#include "platform/screen/textcell.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/screen/font.h"

namespace {

constexpr int kStride = 40;
constexpr int kLeft = 5, kTop = 2;
constexpr std::uint8_t kUntouched = 0xEE;

struct Case {
  const char* name;
  std::uint16_t code;
  int width;  // pixels
};

// Every pixel of the cell follows the glyph's bits; nothing beside the cell
// is written, whatever the buffer's stride.
TEST(TextCellTest, DrawsGlyphIntoBufferOfAnyStride) {
  const Case cases[] = {{"letter A", 'A', 8},
                        {"high single byte", 0xB1, 8},
                        {"kanji", 0x88A0, 16},
                        {"code without glyph", 0x81AD, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint8_t pattern[32];
    const std::uint8_t* glyph = platform::GetAnkFont() + 16 * c.code;
    if (c.width == 16) {
      platform::GetKanjiPattern(c.code, pattern);
      glyph = pattern;
    }
    std::vector<std::uint8_t> buffer(kStride * 20, kUntouched);
    platform::DrawTextCell(&buffer[kTop * kStride + kLeft], kStride, c.code);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < kStride; ++x) {
        const int r = y - kTop, k = x - kLeft;
        std::uint8_t want = kUntouched;
        if (r >= 0 && r < 16 && k >= 0 && k < c.width) {
          const int bytes = c.width / 8;
          const bool on = (glyph[r * bytes + k / 8] >> (7 - k % 8)) & 1;
          want = on ? platform::kTextForeground : platform::kTextBackground;
        }
        ASSERT_EQ(buffer[y * kStride + x], want) << "x " << x << " y " << y;
      }
  }
}

// The screen's own stride takes a path of its own: every single-byte code
// and a spread of double-byte ones draw there as at any other stride, right
// up to the buffer's last pixel (a buffer of one cell row, the cell at its
// right end, so that a write past it is caught).
TEST(TextCellTest, ScreenStrideDrawsAsAnyOtherUpToTheLastPixel) {
  constexpr int kScreenStride = 640;
  std::vector<std::uint16_t> codes;
  for (int c = 0; c < 0x100; ++c) codes.push_back(static_cast<std::uint16_t>(c));
  for (int lead : {0x81, 0x88, 0x90, 0x9F, 0xE0, 0xEA, 0xEF, 0xF0, 0xFC})
    for (int trail : {0x40, 0x7E, 0x7F, 0x80, 0x9E, 0x9F, 0xB3, 0xFC})
      codes.push_back(static_cast<std::uint16_t>(lead << 8 | trail));
  for (std::uint16_t code : codes) {
    SCOPED_TRACE(code);
    const int width = code < 0x100 ? 8 : 16;
    std::vector<std::uint8_t> want(static_cast<std::size_t>(kStride) * 16, kUntouched);
    platform::DrawTextCell(want.data(), kStride, code);
    std::vector<std::uint8_t> got(static_cast<std::size_t>(kScreenStride) * 16, kUntouched);
    platform::DrawTextCell(&got[kScreenStride - width], kScreenStride, code);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < kScreenStride; ++x) {
        const int k = x - (kScreenStride - width);
        const std::uint8_t expected = k >= 0 ? want[y * kStride + k] : kUntouched;
        ASSERT_EQ(got[y * kScreenStride + x], expected) << "x " << x << " y " << y;
      }
  }
}

// A run of single-byte cells draws as its cells one by one, each code on
// either side of a pair, right up to the last pixel of a buffer one cell row
// high; nothing past the run is touched.
TEST(TextCellTest, RunOfCellsDrawsAsItsCellsOneByOne) {
  constexpr int kScreenStride = 640;
  for (int count = 0; count <= 5; ++count)
    for (int first = 0; first < 0x100; first += count == 2 ? 1 : 17) {
      SCOPED_TRACE(testing::Message() << count << " cells from code " << first);
      std::vector<unsigned char> codes;
      for (int i = 0; i < count; ++i) codes.push_back(static_cast<unsigned char>(first + 101 * i));
      const int left = kScreenStride - 8 * count;
      std::vector<std::uint8_t> want(static_cast<std::size_t>(kScreenStride) * 16, kUntouched);
      for (int i = 0; i < count; ++i)
        platform::DrawTextCell(&want[static_cast<std::size_t>(left + 8 * i)], kScreenStride,
                               codes[static_cast<std::size_t>(i)]);
      std::vector<std::uint8_t> got(want.size(), kUntouched);
      platform::DrawScreenTextRun(&got[static_cast<std::size_t>(left)], codes.data(), count);
      ASSERT_TRUE(got == want);
    }
}

}  // namespace
