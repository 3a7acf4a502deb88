// The floor of the benchmark: the least a program doing zentavio's job must
// do. It reads the same data file (two title lines, then free-format numbers
// with comments) and writes a 640x480 16-colour indexed PNG with a dot per
// value, with the same libpng settings as zentavio's screen image.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 480;

bool ReadNumbers(const char* path, std::vector<double>& numbers) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  std::vector<char> bytes;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(file);
  std::size_t i = 0;
  for (int line = 0; line < 2; ++line) {
    while (i < bytes.size() && bytes[i] != '\n') ++i;
    ++i;
  }
  while (i < bytes.size()) {
    const char c = bytes[i];
    if (c == '\'' || c == '"') {
      while (i < bytes.size() && bytes[i] != '\n') ++i;
    } else if ((c >= '0' && c <= '9') || c == '.') {
      double v = 0, scale = 0;
      for (; i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == '.'); ++i) {
        if (bytes[i] == '.') {
          scale = 1;
        } else if (scale > 0) {
          scale /= 10;
          v += (bytes[i] - '0') * scale;
        } else {
          v = v * 10 + (bytes[i] - '0');
        }
      }
      numbers.push_back(v);
      continue;
    }
    ++i;
  }
  return numbers.size() >= 10;
}

bool WritePng(const char* path, const std::vector<std::uint8_t>& pixels) {
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_compression_level(png, 2);  // zentavio's screen image's level
  png_set_IHDR(png, info, kWidth, kHeight, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    const png_byte lo = (i & 8) ? 85 : 0, hi = (i & 8) ? 255 : 170;
    palette[i] = {(i & 4) ? hi : lo, (i & 2) ? hi : lo, (i & 1) ? hi : lo};
  }
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  png_byte row[kWidth / 2];
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth / 2; ++x)
      row[x] =
          static_cast<png_byte>(pixels[y * kWidth + 2 * x] << 4 | pixels[y * kWidth + 2 * x + 1]);
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: floor DATAFILE IMAGE.png\n");
    return 2;
  }
  std::vector<double> numbers;
  if (!ReadNumbers(argv[1], numbers)) {
    std::fprintf(stderr, "floor: cannot read %s\n", argv[1]);
    return 1;
  }
  // A dot per value across the value range given by min and max.
  const double min = numbers[6], max = numbers[7];
  std::vector<std::uint8_t> pixels(kWidth * kHeight, 0);
  const std::size_t count = numbers.size() - 10;
  for (std::size_t i = 0; i < count; ++i) {
    const double v = numbers[10 + i];
    const int x = static_cast<int>((v - min) / (max - min) * (kWidth - 1));
    const int y = kHeight - 1 - static_cast<int>(i * (kHeight - 1) / (count ? count : 1));
    if (x >= 0 && x < kWidth) pixels[y * kWidth + x] = 6;
  }
  return WritePng(argv[2], pixels) ? 0 : 1;
}
