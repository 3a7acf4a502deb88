// unpack IMAGE.png SCREEN: the screen image's palette indices, one byte a
// pixel row by row, for the floor to start from.
#include <png.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: unpack IMAGE.png SCREEN\n");
    return 2;
  }
  std::FILE* in = std::fopen(argv[1], "rb");
  if (!in) {
    std::fprintf(stderr, "unpack: cannot open %s\n", argv[1]);
    return 1;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this point, so a failure while reading the image
  // below ends in this branch.
  if (setjmp(png_jmpbuf(png))) {
    std::fprintf(stderr, "unpack: %s is no PNG image\n", argv[1]);
    return 1;
  }
  png_init_io(png, in);
  // PACKING spreads indices of 1, 2 or 4 bits to one byte each. The write loop relies on this when
  // it takes `width` bytes from every row.
  png_read_png(png, info, PNG_TRANSFORM_PACKING, nullptr);
  const png_uint_32 width = png_get_image_width(png, info),
                    height = png_get_image_height(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || width != 640 || height != 480) {
    std::fprintf(stderr, "unpack: %s is no 640x480 indexed image\n", argv[1]);
    return 1;
  }
  png_bytepp rows = png_get_rows(png, info);
  std::FILE* out = std::fopen(argv[2], "wb");
  bool ok = out != nullptr;
  // The first short write clears `ok` and ends the loop; fclose is checked as well, because
  // buffered bytes may fail only then.
  for (png_uint_32 y = 0; ok && y < height; ++y) ok = std::fwrite(rows[y], 1, width, out) == width;
  if (out && std::fclose(out) != 0) ok = false;
  if (!ok) std::fprintf(stderr, "unpack: cannot write %s\n", argv[2]);
  return ok ? 0 : 1;
}
