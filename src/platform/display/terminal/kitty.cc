#include "platform/display/terminal/kitty.h"

#include <png.h>

#include <cstring>

#include "platform/display/terminal/scaled.h"
#include "platform/runtime/runtime.h"
#include "platform/screen/screen.h"

namespace platform {
namespace {

// The protocol's largest chunk of base64 text.
constexpr size_t kChunk = 4096;

std::string Base64(const std::string& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                 static_cast<unsigned char>(bytes[i + 1]) << 8 |
                 static_cast<unsigned char>(bytes[i + 2]);
    for (int k = 18; k >= 0; k -= 6) out += kDigits[(v >> k) & 63];
  }
  if (i < bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace

std::string PalettePng(std::span<const std::uint8_t> pixels, int width, int height) {
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height) return {};
  png_byte colourmap[16 * 3];
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) colourmap[3 * i + c] = kPalette[i][c];
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 16;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, colourmap)) return {};
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, colourmap))
    return {};
  out.resize(size);
  return out;
}

std::string KittyImage(std::span<const std::uint8_t> pixels, int width, int height, int scale) {
  if (scale <= 0 || width <= 0 || height <= 0 ||
      pixels.size() < static_cast<size_t>(width) * height)
    return {};
  std::string png =
      PalettePng(ScaledPixels(pixels, width, height, scale), width * scale, height * scale);
  if (png.empty()) return {};
  std::string data = Base64(png);
  std::string out;
  for (size_t at = 0; at < data.size() || at == 0; at += kChunk) {
    bool last = at + kChunk >= data.size();
    out += "\x1b_G";
    if (at == 0) out += "a=T,f=100,i=1,q=2,C=1,";
    out += last ? "m=0;" : "m=1;";
    out.append(data, at, kChunk);
    out += "\x1b\\";
  }
  return out;
}

}  // namespace platform
