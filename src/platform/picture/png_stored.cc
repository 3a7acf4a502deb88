// The PNG without libpng: the same header, palette and pixel rows,
// the rows kept in deflate's stored blocks (no compression), so that every
// PNG reader shows the same picture.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/picture/png.h"
#include "platform/picture/pngrow.h"

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A stored block gives its length in 16 bits, so longer data is split.
constexpr std::size_t kStoredBlockMax = 65535;

// Works on the raw register: the caller supplies the starting value and does the inversion before
// and after, as PutChunk does. Table entry n is what eight shifts make of byte n, so the loop
// takes a byte a step.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

std::uint32_t Adler32(const Bytes& data) {
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : data) {
    // Reduced at each step, so neither sum can overflow. A single byte 5 gives a = 6 and b = 6,
    // hence 00060006h; no bytes give 1.
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

void PutBig32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutChunk(Bytes& out, const char* type, const Bytes& data) {
  PutBig32(out, static_cast<std::uint32_t>(data.size()));
  // Taken after the length is written, because the checksum covers the type and the data but not
  // the length.
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBig32(out, Crc32(out.data() + start, out.size() - start, 0xFFFFFFFFu) ^ 0xFFFFFFFFu);
}

// Each row: filter type 0, then two pixels a byte, the left one high.
Bytes Scanlines(const ScreenView& view) {
  const std::size_t rowBytes = PngRowBytes(view.width);
  // Zero-filled, so the filter bytes are already 0. At a width of 5 a row takes 1 + 3 bytes, and
  // row 2 has its pixels from byte 9.
  Bytes rows(static_cast<std::size_t>(view.height) * (1 + rowBytes));
  for (int y = 0; y < view.height; ++y)
    PackPngRow(view.Row(y), view.width, rows.data() + y * (1 + rowBytes) + 1);
  return rows;
}

Bytes ZlibStored(const Bytes& raw) {
  Bytes out = {0x78, 0x01};
  std::size_t at = 0;
  // Tested at the end, so that empty input still gets a final block. 70000 bytes make blocks of
  // 65535 and 4465.
  do {
    const std::size_t n = std::min(kStoredBlockMax, raw.size() - at);
    const bool last = at + n == raw.size();
    out.push_back(last ? 1 : 0);
    // The length, low byte first, then its complement: 4465 = 1171h goes out as 71 11 8E EE.
    out.push_back(static_cast<std::uint8_t>(n));
    out.push_back(static_cast<std::uint8_t>(n >> 8));
    out.push_back(static_cast<std::uint8_t>(~n));
    out.push_back(static_cast<std::uint8_t>(~n >> 8));
    out.insert(out.end(), raw.begin() + static_cast<long>(at),
               raw.begin() + static_cast<long>(at + n));
    at += n;
  } while (at < raw.size());
  PutBig32(out, Adler32(raw));
  return out;
}

Bytes Header(const ScreenView& view) {
  Bytes h;
  PutBig32(h, static_cast<std::uint32_t>(view.width));
  PutBig32(h, static_cast<std::uint32_t>(view.height));
  h.insert(h.end(), {4, 3, 0, 0, 0});  // 4-bit palette, deflate, no interlace
  return h;
}

}  // namespace

bool EncodePng(const ScreenView& view, std::string* out, char* message, std::size_t messageSize) {
  if (view.Empty()) {
    std::snprintf(message, messageSize, "no picture");
    return false;
  }
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes png(std::begin(kSignature), std::end(kSignature));
  PutChunk(png, "IHDR", Header(view));
  Bytes palette;
  for (const auto& colour : *view.palette)
    palette.insert(palette.end(), colour.begin(), colour.end());
  PutChunk(png, "PLTE", palette);
  PutChunk(png, "IDAT", ZlibStored(Scanlines(view)));
  PutChunk(png, "IEND", {});
  out->append(png.begin(), png.end());
  return true;
}

}  // namespace platform
