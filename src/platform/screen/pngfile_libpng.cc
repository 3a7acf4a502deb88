#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <string>

#include "platform/screen/pngfile.h"
#include "platform/screen/screen.h"

namespace platform {
namespace {

// zlib's level 2 instead of libpng's default 6: on a screen of grid lines,
// text and marks the default's long match search takes three times as long
// for an image only a third smaller (about 14 KB instead of 9 KB), and the
// image is written on every run.
constexpr int kCompressionLevel = 2;

void Append(png_structp png, png_bytep data, png_size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), size);
}

}  // namespace

// libpng reports errors by longjmp: nothing with a destructor may live in
// this frame.
bool EncodePng(std::string* out, char* message, std::size_t messageSize) {
  png_structp png = png_create_write_struct(
      PNG_LIBPNG_VER_STRING, message,
      [](png_structp p, png_const_charp what) {
        char* out = static_cast<char*>(png_get_error_ptr(p));
        std::snprintf(out, 200, "%s", what);
        png_longjmp(p, 1);
      },
      [](png_structp, png_const_charp) {});
  if (!png) {
    std::snprintf(message, messageSize, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  static png_byte row[kScreenWidth / 2];
  if (!info || setjmp(png_jmpbuf(png))) {
    if (!info) std::snprintf(message, messageSize, "out of memory");
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, out, Append, nullptr);
  png_set_compression_level(png, kCompressionLevel);
  png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 4, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) palette[i] = {kPalette[i][0], kPalette[i][1], kPalette[i][2]};
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  for (int y = 0; y < kScreenHeight; ++y) {
    const std::uint8_t* p = &screen.pixels[y * kScreenWidth];
    for (int x = 0; x < kScreenWidth / 2; ++x)
      row[x] = static_cast<png_byte>((p[2 * x] & 15) << 4 | (p[2 * x + 1] & 15));
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace platform
