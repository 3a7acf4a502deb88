// Windows has no libpng here: a reader of just what the tests look at (the
// header, the palette, an indexed image's rows), through zlib.
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/screenimage.h"

namespace testsupport {
namespace {

// Four bytes, most significant first, as PNG stores its numbers; the unsigned casts keep bytes
// from 0x80 up from being sign-extended.
std::uint32_t Big32(const std::string& s, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8 |
         static_cast<unsigned char>(s[at + 3]);
}

// The neighbour (a left, b above, c above left) closest to a + b - c, ties going to a, then b. For
// a=10, b=20, c=15 the estimate is 15, the distances are 5, 5 and 0, and c is chosen.
int Paeth(int a, int b, int c) {
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The rows of an indexed image of `depth` bits a pixel, unfiltered, as one
// byte a pixel.
bool Unpack(const std::string& raw, int depth, std::vector<std::uint8_t>& pixels) {
  // Bytes in a packed row, rounded up. At 4 bits this is (2560 + 7) / 8 = 320, and with one filter
  // byte a row the data must be exactly 321 * 480 = 154080 bytes.
  const std::size_t stride = (static_cast<std::size_t>(kImageWidth) * depth + 7) / 8;
  if (raw.size() != (stride + 1) * kImageHeight) return false;
  // The row above the first counts as zeros, as the filters require.
  std::vector<std::uint8_t> previous(stride, 0), row(stride);
  pixels.assign(static_cast<std::size_t>(kImageWidth) * kImageHeight, 0);
  for (int y = 0; y < kImageHeight; ++y) {
    const char* in = raw.data() + y * (stride + 1);
    const int filter = static_cast<unsigned char>(in[0]);
    for (std::size_t i = 0; i < stride; ++i) {
      const int x = static_cast<unsigned char>(in[1 + i]);
      // The left neighbour is one byte back, not one pixel, because indexed pixels take at most a
      // byte. Predictions use bytes already unfiltered, so rows must be worked through in order.
      const int a = i > 0 ? row[i - 1] : 0, b = previous[i], c = i > 0 ? previous[i - 1] : 0;
      const int predictor = filter == 1   ? a
                            : filter == 2 ? b
                            : filter == 3 ? (a + b) / 2
                            : filter == 4 ? Paeth(a, b, c)
                                          : 0;
      if (filter > 4) return false;
      row[i] = static_cast<std::uint8_t>(x + predictor);
    }
    for (int x = 0; x < kImageWidth; ++x) {
      const std::size_t bit = static_cast<std::size_t>(x) * depth;
      // The leftmost pixel sits in the highest bits. At depth 4, x=3 starts at bit 12: byte 1,
      // shift 8 - 4 - 4 = 0, the low half; x=2 gets shift 4, the high half.
      const int shift = 8 - depth - static_cast<int>(bit % 8);
      pixels[static_cast<std::size_t>(y) * kImageWidth + x] =
          static_cast<std::uint8_t>((row[bit / 8] >> shift) & ((1 << depth) - 1));
    }
    previous = row;
  }
  return true;
}

}  // namespace

ScreenImage ReadScreenImage(const std::string& path) {
  ScreenImage image;
  std::ifstream file(path, std::ios::binary);
  if (!file) return image;
  std::stringstream buffer;
  buffer << file.rdbuf();
  const std::string png = buffer.str();
  if (png.size() < 8 || png.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) != 0) return image;
  std::string compressed;
  // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, hence 12 bytes
  // besides the data. One that runs past the end of the file makes the whole read fail.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = Big32(png, at);
    if (at + 12 + length > png.size()) return ScreenImage{};
    const std::string type = png.substr(at + 4, 4);
    const std::size_t data = at + 8;
    if (type == "IHDR" && length >= 13) {
      image.width = Big32(png, data);
      image.height = Big32(png, data + 4);
      image.bitDepth = static_cast<unsigned char>(png[data + 8]);
      image.colourType = static_cast<unsigned char>(png[data + 9]);
    } else if (type == "PLTE") {
      for (std::size_t i = 0; i + 3 <= length; i += 3)
        image.palette.push_back({static_cast<std::uint8_t>(png[data + i]),
                                 static_cast<std::uint8_t>(png[data + i + 1]),
                                 static_cast<std::uint8_t>(png[data + i + 2])});
    } else if (type == "IDAT") {
      // The image data may be split over several chunks but forms a single zlib stream, so it is
      // joined before being decompressed.
      compressed.append(png, data, length);
    }
    at += 12 + length;
  }
  constexpr int kPaletteType = 3;
  if (image.width == kImageWidth && image.height == kImageHeight &&
      image.colourType == kPaletteType && image.bitDepth <= 8) {
    // Room for the largest case, 8 bits a pixel: 641 * 480 = 307680 bytes and a few spare. Data
    // that expands beyond this makes uncompress fail; shorter data is cut to its real size and
    // then checked by Unpack.
    std::string raw(static_cast<std::size_t>(kImageWidth + 1) * kImageHeight + 16, '\0');
    uLongf size = static_cast<uLongf>(raw.size());
    if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &size,
                   reinterpret_cast<const Bytef*>(compressed.data()),
                   static_cast<uLong>(compressed.size())) != Z_OK)
      return ScreenImage{};
    raw.resize(size);
    if (!Unpack(raw, image.bitDepth, image.pixels)) return ScreenImage{};
  }
  image.ok = true;
  return image;
}

}  // namespace testsupport
