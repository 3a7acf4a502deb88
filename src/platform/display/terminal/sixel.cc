#include "platform/display/terminal/sixel.h"

#include <sixel.h>

#include "platform/display/terminal/scaled.h"
#include "platform/runtime/runtime.h"
#include "platform/screen/screen.h"

namespace platform {
namespace {

int Append(char* data, int size, void* priv) {
  static_cast<std::string*>(priv)->append(data, static_cast<size_t>(size));
  return 0;
}

}  // namespace

std::string SixelImage(std::span<const std::uint8_t> pixels, int width, int height, int scale) {
  if (width <= 0 || height <= 0 || scale <= 0 ||
      pixels.size() < static_cast<size_t>(width) * height)
    return {};
  std::vector<std::uint8_t> scaled = ScaledPixels(pixels, width, height, scale);
  unsigned char palette[16 * 3];
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) palette[3 * i + c] = kPalette[i][c];

  std::string out;
  sixel_output_t* output = nullptr;
  sixel_dither_t* dither = nullptr;
  bool ok = SIXEL_SUCCEEDED(sixel_output_new(&output, Append, &out, nullptr)) &&
            SIXEL_SUCCEEDED(sixel_dither_new(&dither, 16, nullptr));
  if (ok) {
    sixel_output_set_8bit_availability(output, 0);  // ESC P and ESC \, not C1 bytes
    sixel_dither_set_palette(dither, palette);
    // The registers are the palette indices, every one defined.
    sixel_dither_set_optimize_palette(dither, 1);
    sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
    ok = SIXEL_SUCCEEDED(
        sixel_encode(scaled.data(), width * scale, height * scale, 8, dither, output));
  }
  if (dither) sixel_dither_unref(dither);
  if (output) sixel_output_unref(output);
  if (!ok) out.clear();
  return out;
}

}  // namespace platform
