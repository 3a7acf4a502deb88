#include "platform/display/terminal/kitty.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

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

void PutBigEndian(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const size_t start = out.size();
  out.append(type, 4);
  out += data;
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(out.data() + start), 4);
  crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
  PutBigEndian(out, static_cast<std::uint32_t>(crc));
}

// Compresses `n` bytes on into `out`.
bool Compress(z_stream& z, const std::uint8_t* bytes, size_t n, std::string& out, int flush) {
  z.next_in = const_cast<Bytef*>(bytes);
  z.avail_in = static_cast<uInt>(n);
  for (;;) {
    if (z.avail_out == 0) {
      const size_t used = out.size();
      out.resize(used + 65536);
      z.next_out = reinterpret_cast<Bytef*>(out.data() + used);
      z.avail_out = 65536;
    }
    const int r = deflate(&z, flush);
    if (r == Z_STREAM_END) return true;
    if (r != Z_OK && r != Z_BUF_ERROR) return false;
    if (z.avail_in == 0 && z.avail_out > 0) return true;
  }
}

// A row of the picture, enlarged, at 4 bits a pixel from the left.
void PackRow(const std::uint8_t* from, int width, int scale, std::uint8_t* to) {
  if (scale == 1) {
    int x = 0;
    for (; x + 1 < width; x += 2)
      *to++ = static_cast<std::uint8_t>((from[x] & 15) << 4 | (from[x + 1] & 15));
    if (x < width) *to = static_cast<std::uint8_t>((from[x] & 15) << 4);
    return;
  }
  if (scale % 2 == 0) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t both = static_cast<std::uint8_t>((from[x] & 15) * 0x11);
      for (int k = 0; k < scale / 2; ++k) *to++ = both;
    }
    return;
  }
  bool high = true;
  for (int x = 0; x < width; ++x) {
    const std::uint8_t c = from[x] & 15;
    for (int k = 0; k < scale; ++k) {
      if (high)
        *to = static_cast<std::uint8_t>(c << 4);
      else
        *to++ |= c;
      high = !high;
    }
  }
}

// The IDAT's data: each row of the picture once, unfiltered, and its repeats
// as the row above (the Up filter: zeros), which cost the compressor next
// to nothing.
bool Idat(std::span<const std::uint8_t> pixels, int width, int height, int scale,
          std::string& out) {
  const size_t rowBytes = (static_cast<size_t>(width) * scale + 1) / 2;
  std::vector<std::uint8_t> row(rowBytes + 1), again(rowBytes + 1, 0);
  again[0] = 2;  // Up
  z_stream z{};
  // Enlarged, the rows are runs of a colour and runs of zeros: a search for
  // runs alone finds them at a fraction of the cost.
  if (deflateInit2(&z, 2, Z_DEFLATED, 15, 8, scale > 1 ? Z_RLE : Z_DEFAULT_STRATEGY) != Z_OK)
    return false;
  out.clear();
  bool ok = true;
  for (int y = 0; y < height && ok; ++y) {
    const std::uint8_t* from = pixels.data() + static_cast<size_t>(y) * width;
    std::uint8_t* to = row.data() + 1;
    PackRow(from, width, scale, to);
    ok = Compress(z, row.data(), row.size(), out, Z_NO_FLUSH);
    for (int k = 1; k < scale && ok; ++k)
      ok = Compress(z, again.data(), again.size(), out, Z_NO_FLUSH);
  }
  ok = ok && Compress(z, nullptr, 0, out, Z_FINISH);
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  return ok;
}

}  // namespace

std::string ScaledPalettePng(std::span<const std::uint8_t> pixels, int width, int height,
                             int scale) {
  if (width <= 0 || height <= 0 || scale <= 0 ||
      pixels.size() < static_cast<size_t>(width) * height)
    return {};
  std::string idat;
  if (!Idat(pixels, width, height, scale, idat)) return {};
  std::string out = "\x89PNG\r\n\x1a\n";
  std::string header;
  PutBigEndian(header, static_cast<std::uint32_t>(width * scale));
  PutBigEndian(header, static_cast<std::uint32_t>(height * scale));
  header +=
      std::string("\x04\x03\x00\x00\x00", 5);  // 4 bits, palette, deflate, filters, no interlace
  PutChunk(out, "IHDR", header);
  std::string palette;
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) palette.push_back(static_cast<char>(kPalette[i][c]));
  PutChunk(out, "PLTE", palette);
  PutChunk(out, "IDAT", idat);
  PutChunk(out, "IEND", "");
  return out;
}

std::string KittyImage(std::span<const std::uint8_t> pixels, int width, int height, int scale) {
  if (scale <= 0 || width <= 0 || height <= 0 ||
      pixels.size() < static_cast<size_t>(width) * height)
    return {};
  std::string png = ScaledPalettePng(pixels, width, height, scale);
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
