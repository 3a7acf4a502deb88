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

}  // namespace
