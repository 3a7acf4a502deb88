// Our own PNG writer: the header, the palette and the rows. Every row but
// the first is stored as its difference from the row above (PNG's Up
// filter): grid lines, bars and text on an empty ground become runs of
// zeros, a smaller file for less work than the rows as they are. The rows
// are compressed by libdeflate, or by zlib where there is no libdeflate (the
// Windows build); where there is neither (WebAssembly), a flate stream as
// the documents' keeps them.
#include "platform/picture/png.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pdf/flate.h"
#include "platform/picture/pngrow.h"

#if defined(ZENTAVIO_PNG_DEFLATE)
#include <zlib.h>
#endif
#if defined(ZENTAVIO_LIBDEFLATE)
#include <libdeflate.h>
#endif

namespace platform {
namespace {

constexpr std::uint8_t kFilterNone = 0, kFilterUp = 2;

// Eight bytes as one word, the first in the low byte, whatever the machine.
std::uint64_t Load(const std::uint8_t* p) {
  std::uint64_t x;
  std::memcpy(&x, p, 8);
  if constexpr (std::endian::native == std::endian::big) {
    std::uint64_t y = 0;
    for (int i = 0; i < 8; ++i) y = y << 8 | (x >> (8 * i) & 0xFF);
    x = y;
  }
  return x;
}

void Store(std::uint8_t* p, std::uint64_t x) {
  if constexpr (std::endian::native == std::endian::big) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(x >> (8 * i));
  } else {
    std::memcpy(p, &x, 8);
  }
}

// row - above, byte by byte, eight at a time.
void SubtractRow(const std::uint8_t* row, const std::uint8_t* above, std::size_t n,
                 std::uint8_t* out) {
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  std::size_t x = 0;
  for (; x + 8 <= n; x += 8) {
    const std::uint64_t a = Load(row + x), b = Load(above + x);
    Store(out + x, ((a | kHigh) - (b & ~kHigh)) ^ ((a ^ ~b) & kHigh));
  }
  for (; x < n; ++x) out[x] = static_cast<std::uint8_t>(row[x] - above[x]);
}

// The image's scanlines one after the other as PNG stores them, each its
// filter byte and its bytes, appended to `rows`.
void Scanlines(const ScreenView& view, std::vector<std::uint8_t>& rows) {
  const std::size_t bytes = PngRowBytes(view.width);
  std::vector<std::uint8_t> row(bytes), above(bytes);
  rows.resize((bytes + 1) * static_cast<std::size_t>(view.height));
  std::uint8_t* line = rows.data();
  for (int y = 0; y < view.height; ++y, line += bytes + 1) {
    PackPngRow(view.Row(y), view.width, row.data());
    if (y == 0) {
      line[0] = kFilterNone;
      std::memcpy(line + 1, row.data(), bytes);
    } else {
      line[0] = kFilterUp;
      SubtractRow(row.data(), above.data(), bytes, line + 1);
    }
    row.swap(above);
  }
}

#if defined(ZENTAVIO_PNG_DEFLATE)
#if defined(ZENTAVIO_LIBDEFLATE)
// libdeflate's fastest level: on the screen's filtered rows a smaller file
// than zlib's level 2 in half the time.
bool Compress(const std::vector<std::uint8_t>& rows, std::string* out) {
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(1);
  if (!compressor) return false;
  std::vector<char> packed(libdeflate_zlib_compress_bound(compressor, rows.size()));
  const std::size_t size =
      libdeflate_zlib_compress(compressor, rows.data(), rows.size(), packed.data(), packed.size());
  libdeflate_free_compressor(compressor);
  out->append(packed.data(), size);
  return size > 0;
}
#else
bool Compress(const std::vector<std::uint8_t>& rows, std::string* out) {
  uLongf size = compressBound(static_cast<uLong>(rows.size()));
  std::vector<Bytef> packed(size);
  if (compress2(packed.data(), &size, rows.data(), static_cast<uLong>(rows.size()), 2) != Z_OK)
    return false;
  out->append(reinterpret_cast<const char*>(packed.data()), size);
  return true;
}
#endif
#else
// As the documents' streams are: stored, or zlib's where they have it.
bool Compress(const std::vector<std::uint8_t>& rows, std::string* out) {
  out->append(Flate({reinterpret_cast<const char*>(rows.data()), rows.size()}));
  return true;
}
#endif

void Put32(std::string* out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<char>(v >> shift & 0xFF));
}

// A chunk whose data `fill` appends; false when `fill` fails.
template <class Fill>
bool Chunk(std::string* out, const char* type, Fill fill) {
  const std::size_t lengthAt = out->size();
  Put32(out, 0);
  const std::size_t typeAt = out->size();
  out->append(type, 4);
  if (!fill()) return false;
  const std::size_t length = out->size() - typeAt - 4;
  for (int i = 0; i < 4; ++i) (*out)[lengthAt + i] = static_cast<char>(length >> (24 - 8 * i));
  Put32(out, Crc32({out->data() + typeAt, out->size() - typeAt}));
  return true;
}

}  // namespace

bool EncodePng(const ScreenView& view, std::string* out, char* message, std::size_t messageSize) {
  if (view.Empty()) {
    std::snprintf(message, messageSize, "no picture");
    return false;
  }
  std::vector<std::uint8_t> rows;
  Scanlines(view, rows);
  std::string png("\x89PNG\r\n\x1A\n", 8);
  Chunk(&png, "IHDR", [&] {
    Put32(&png, static_cast<std::uint32_t>(view.width));
    Put32(&png, static_cast<std::uint32_t>(view.height));
    png.append("\x04\x03\x00\x00\x00", 5);  // 4 bits, palette, deflate, filters, no interlace
    return true;
  });
  Chunk(&png, "PLTE", [&] {
    for (const auto& colour : *view.palette)
      for (std::uint8_t c : colour) png.push_back(static_cast<char>(c));
    return true;
  });
  if (!Chunk(&png, "IDAT", [&] { return Compress(rows, &png); })) {
    std::snprintf(message, messageSize, "out of memory");
    return false;
  }
  Chunk(&png, "IEND", [] { return true; });
  out->append(png);
  return true;
}

}  // namespace platform
