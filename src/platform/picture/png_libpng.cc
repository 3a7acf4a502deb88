#include "platform/picture/png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/picture/pngrow.h"

namespace platform {
namespace {

// zlib's level 2 instead of libpng's default 6: on a screen of grid lines,
// text and marks the default's long match search takes three times as long
// for an image only a third smaller (about 14 KB instead of 9 KB), and the
// image is written on every run.
constexpr int kCompressionLevel = 2;

struct Message {
  char* text;
  std::size_t size;
};

void Append(png_structp png, png_bytep data, png_size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), size);
}

void Fail(png_structp png, png_const_charp what) {
  const Message* message = static_cast<const Message*>(png_get_error_ptr(png));
  if (message->size > 0) std::snprintf(message->text, message->size, "%s", what);
  png_longjmp(png, 1);
}

// libpng reports errors by longjmp: nothing with a destructor may live in
// this frame. `row` holds one row of the image.
bool Encode(const ScreenView& view, png_bytep row, std::string* out, Message& message) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, Fail,
                                            [](png_structp, png_const_charp) {});
  if (!png) {
    std::snprintf(message.text, message.size, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    if (!info) std::snprintf(message.text, message.size, "out of memory");
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, out, Append, nullptr);
  png_set_compression_level(png, kCompressionLevel);
  png_set_IHDR(png, info, static_cast<png_uint_32>(view.width),
               static_cast<png_uint_32>(view.height), 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    const auto& colour = (*view.palette)[i];
    palette[i] = {colour[0], colour[1], colour[2]};
  }
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  for (int y = 0; y < view.height; ++y) {
    PackPngRow(view.Row(y), view.width, row);
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool EncodePng(const ScreenView& view, std::string* out, char* message, std::size_t messageSize) {
  Message reason = {message, messageSize};
  if (view.Empty()) {
    std::snprintf(message, messageSize, "no picture");
    return false;
  }
  std::vector<png_byte> row(PngRowBytes(view.width));
  return Encode(view, row.data(), out, reason);
}

}  // namespace platform
