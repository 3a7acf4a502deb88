/*
 * Decodes a sixel image with libsixel and translates its colour registers into indices of the
 * 16-colour palette. Each register is matched once to its nearest palette colour, and the pixels,
 * which hold register numbers, are then mapped through that table. A separate helper cuts the last
 * sixel string out of terminal output.
 */
#include "support/sixel.h"

#include <sixel.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/screen/screen.h"

namespace testsupport {
namespace {

int NearestPaletteIndex(const unsigned char* rgb, int& error) {
  int best = 0, bestError = 1 << 30;
  for (int i = 0; i < 16; ++i) {
    int e = 0;
    // The distance is the largest difference in one channel, not a sum: differences of 3, 10 and 0
    // give 10. On a tie the lower index stays.
    for (int c = 0; c < 3; ++c) e = std::max(e, std::abs(rgb[c] - platform::kPalette[i][c]));
    if (e < bestError) {
      best = i;
      bestError = e;
    }
  }
  error = bestError;
  return best;
}

}  // namespace

DecodedSixel DecodeSixel(std::string_view sixel) {
  DecodedSixel d;
  std::string bytes(sixel);
  unsigned char *pixels = nullptr, *palette = nullptr;
  int colours = 0;
  SIXELSTATUS status = sixel_decode_raw(reinterpret_cast<unsigned char*>(bytes.data()),
                                        static_cast<int>(bytes.size()), &pixels, &d.width,
                                        &d.height, &palette, &colours, nullptr);
  if (!SIXEL_SUCCEEDED(status)) return d;
  std::vector<std::uint8_t> map(static_cast<size_t>(colours));
  for (int i = 0; i < colours; ++i) {
    int error = 0;
    map[i] = static_cast<std::uint8_t>(NearestPaletteIndex(palette + 3 * i, error));
    // Covers each register the decoder returns, whether or not a pixel uses it.
    d.worstError = std::max(d.worstError, error);
  }
  d.indices.resize(static_cast<size_t>(d.width) * d.height);
  for (size_t i = 0; i < d.indices.size(); ++i) d.indices[i] = map[pixels[i]];
  free(pixels);
  free(palette);
  d.ok = true;
  return d;
}

std::string_view LastSixel(std::string_view bytes) {
  size_t start = bytes.rfind("\x1bP");
  if (start == std::string_view::npos) return {};
  // Searched from the last start only: if that string is unterminated the result is empty, even
  // when a complete one came before. The view points into the caller's bytes.
  size_t end = bytes.find("\x1b\\", start);
  if (end == std::string_view::npos) return {};
  return bytes.substr(start, end + 2 - start);
}

}  // namespace testsupport
