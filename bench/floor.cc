// The floor of the benchmark: the least a program doing zentavio's job must
// do. It reads the same data file (two title lines, then free-format numbers
// with comments) and the finished screen, 640x480 palette indices made once
// from zentavio's own screen image, and writes that screen as the same PNG
// with zentavio's own encoder.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/picture/png.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

bool ReadAll(const char* path, std::vector<char>& bytes) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    bytes.insert(bytes.end(), buffer, buffer + n);
  return std::fclose(file) == 0;
}

bool ReadNumbers(const char* path, std::vector<double>& numbers) {
  std::vector<char> bytes;
  if (!ReadAll(path, bytes)) return false;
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

// The standard 16-colour palette, brown at 6.
platform::Palette StandardPalette() {
  platform::Palette palette{};
  for (int i = 0; i < 16; ++i) {
    const std::uint8_t lo = (i & 8) ? 85 : 0, hi = (i & 8) ? 255 : 170;
    palette[i] = {(i & 4) ? hi : lo, (i & 2) ? hi : lo, (i & 1) ? hi : lo};
  }
  palette[6][1] = 85;
  return palette;
}

bool WritePng(const char* path, const std::vector<char>& pixels) {
  const platform::Palette palette = StandardPalette();
  const platform::ScreenView view{reinterpret_cast<const std::uint8_t*>(pixels.data()), kWidth,
                                  kHeight, kWidth, &palette};
  std::string image;
  char message[200];
  if (!platform::EncodePng(view, &image, message, sizeof message)) return false;
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  const bool written = std::fwrite(image.data(), 1, image.size(), file) == image.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: floor DATAFILE SCREEN IMAGE.png\n");
    return 2;
  }
  std::vector<double> numbers;
  if (!ReadNumbers(argv[1], numbers)) {
    std::fprintf(stderr, "floor: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<char> pixels;
  if (!ReadAll(argv[2], pixels) || pixels.size() != std::size_t{kWidth} * kHeight) {
    std::fprintf(stderr, "floor: %s is no 640x480 screen\n", argv[2]);
    return 1;
  }
  return WritePng(argv[3], pixels) ? 0 : 1;
}
