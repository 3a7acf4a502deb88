#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/picture/png.h"
#include "platform/picture/rowdeflate.h"

namespace platform {
namespace {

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

// Room after a packed row for the stores below.
constexpr size_t kRowSlack = 8;

// Eight bytes of `byte` at `to`, of which the caller keeps as many as it
// needs (at most 8: the scale is at most 16).
void PutEight(std::uint8_t* to, unsigned byte) {
  const std::uint64_t eight = byte * 0x0101010101010101ull;
  std::memcpy(to, &eight, sizeof eight);
}

// A row of the picture, enlarged, at 4 bits a pixel from the left. Two
// pixels side by side make `scale` bytes.
void PackRow(const std::uint8_t* from, int width, int scale, std::uint8_t* to) {
  const int half = scale / 2;
  const int pairs = width / 2;
  if (scale == 1) {
    for (int i = 0; i < pairs; ++i)
      to[i] = static_cast<std::uint8_t>((from[2 * i] & 15) << 4 | (from[2 * i + 1] & 15));
    to += pairs;
  } else if (scale == 2 || scale == 4) {
    // Eight pixels at a time: each byte p becomes p * 11h, twice at 4.
    int x = 0;
    for (; x + 8 <= 2 * pairs; x += 8) {
      std::uint64_t w;
      std::memcpy(&w, from + x, sizeof w);
      w &= 0x0F0F0F0F0F0F0F0Full;
      w |= w << 4;
      if (scale == 2) {
        std::memcpy(to, &w, sizeof w);
        to += 8;
        continue;
      }
      for (int k = 0; k < 2; ++k, w >>= 32, to += 8) {
        std::uint64_t spread =
            (w & 0xFF) | (w & 0xFF00) << 8 | (w & 0xFF0000) << 16 | (w & 0xFF000000) << 24;
        spread |= spread << 8;
        std::memcpy(to, &spread, sizeof spread);
      }
    }
    for (; x < 2 * pairs; ++x, to += half) PutEight(to, (from[x] & 15) * 0x11);
  } else if (scale % 2 == 0) {
    for (int x = 0; x < 2 * pairs; ++x, to += half) PutEight(to, (from[x] & 15) * 0x11);
  } else {
    for (int i = 0; i < pairs; ++i, to += scale) {
      const unsigned a = from[2 * i] & 15, b = from[2 * i + 1] & 15;
      PutEight(to, a * 0x11);
      to[half] = static_cast<std::uint8_t>(a << 4 | b);
      PutEight(to + half + 1, b * 0x11);
    }
  }
  if (width % 2) {  // the last of an odd width
    const unsigned a = from[width - 1] & 15;
    PutEight(to, a * 0x11);
    if (scale % 2) to[half] = static_cast<std::uint8_t>(a << 4);
  }
}

// The IDAT's data, every row unfiltered: at the screen's size compressed
// by zlib as the screen image is; enlarged, each row of the picture is
// repeated, which a search of zlib's pays for again and again.
bool Idat(const ScreenView& view, int scale, std::string& out) {
  const int width = view.width, height = view.height;
  const size_t rowBytes = (static_cast<size_t>(width) * scale + 1) / 2;
  std::vector<std::uint8_t> row(rowBytes + 1 + kRowSlack, 0);  // the filter byte, the pixels
  if (scale > 1) {
    RowDeflater deflater(rowBytes + 1);
    for (int y = 0; y < height; ++y) {
      PackRow(view.Row(y), width, scale, row.data() + 1);
      deflater.AddRow(row.data(), scale);
    }
    out = deflater.Finish();
    return true;
  }
  z_stream z{};
  if (deflateInit(&z, 2) != Z_OK) return false;
  out.clear();
  bool ok = true;
  for (int y = 0; y < height && ok; ++y) {
    PackRow(view.Row(y), width, 1, row.data() + 1);
    ok = Compress(z, row.data(), rowBytes + 1, out, Z_NO_FLUSH);
  }
  ok = ok && Compress(z, nullptr, 0, out, Z_FINISH);
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  return ok;
}

}  // namespace

std::string ScaledPalettePng(const ScreenView& view, int scale) {
  if (view.Empty() || scale <= 0) return {};
  const int width = view.width, height = view.height;
  std::string idat;
  if (!Idat(view, scale, idat)) return {};
  std::string out = "\x89PNG\r\n\x1a\n";
  std::string header;
  PutBigEndian(header, static_cast<std::uint32_t>(width * scale));
  PutBigEndian(header, static_cast<std::uint32_t>(height * scale));
  header +=
      std::string("\x04\x03\x00\x00\x00", 5);  // 4 bits, palette, deflate, filters, no interlace
  PutChunk(out, "IHDR", header);
  std::string palette;
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) palette.push_back(static_cast<char>((*view.palette)[i][c]));
  PutChunk(out, "PLTE", palette);
  PutChunk(out, "IDAT", idat);
  PutChunk(out, "IEND", "");
  return out;
}

}  // namespace platform
