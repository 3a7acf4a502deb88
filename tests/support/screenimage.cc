/*
 * Reads a PNG through libpng: header fields and palette for any form, pixel indices only for an
 * indexed 640x480 image. libpng reports an error by jumping back to the setjmp point, which
 * releases everything and gives back an empty result, so a caller never sees a half-read image.
 */
#include "support/screenimage.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "platform/runtime/runtime.h"

namespace testsupport {

ScreenImage ReadScreenImage(const std::string& path) {
  ScreenImage image;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return image;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Filled before the jump point, so a failure leaves them as they were.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kImageWidth) * kImageHeight);
  std::vector<png_bytep> rows(kImageHeight);
  // Zero on the first pass; an error in any later libpng call returns here with a nonzero value.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return ScreenImage{};
  }
  png_init_io(png, file);
  png_read_info(png, info);
  image.width = png_get_image_width(png, info);
  image.height = png_get_image_height(png, info);
  image.bitDepth = png_get_bit_depth(png, info);
  image.colourType = png_get_color_type(png, info);
  png_colorp colours = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &colours, &count))
    for (int i = 0; i < count; ++i)
      image.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
  if (image.width == kImageWidth && image.height == kImageHeight &&
      image.colourType == PNG_COLOR_TYPE_PALETTE) {
    png_set_packing(png);  // indices below 8 bits become one byte each
    // libpng writes each row straight into its 640-byte slice of the one pixel buffer.
    for (int y = 0; y < kImageHeight; ++y)
      rows[y] = pixels.data() + static_cast<std::size_t>(y) * kImageWidth;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    image.pixels = std::move(pixels);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  // Set for other sizes and colour types as well, with the pixels left empty.
  image.ok = true;
  return image;
}

}  // namespace testsupport
