/*
 * Packs bytes into a zlib stream and computes CRC-32 checksums. Flate tries zlib where it is built
 * in and otherwise, or when zlib reports an error, wraps the bytes uncompressed through Stored.
 * The two public functions are independent of each other.
 */
#include "platform/pdf/flate.h"

#include <algorithm>
#include <array>

#ifdef ZENTAVIO_ZLIB
#include <zlib.h>
#endif

namespace platform {
namespace {

void PutBig32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
}

[[maybe_unused]] std::string Stored(std::string_view raw) {
  constexpr std::size_t kBlockMax = 65535;
  std::string out = "\x78\x01";
  // Adler-32, the checksum that ends a zlib stream: two running sums modulo 65521.
  std::uint32_t a = 1, b = 0;
  for (unsigned char byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  std::size_t at = 0;
  // The body runs at least once, so empty input still gets its final block. 70000 bytes make
  // blocks of 65535 and 4465, the second marked last.
  do {
    const std::size_t n = std::min(kBlockMax, raw.size() - at);
    out.push_back(at + n == raw.size() ? 1 : 0);
    out.push_back(static_cast<char>(n));
    out.push_back(static_cast<char>(n >> 8));
    out.push_back(static_cast<char>(~n));
    out.push_back(static_cast<char>(~n >> 8));
    out.append(raw.substr(at, n));
    at += n;
  } while (at < raw.size());
  PutBig32(out, b << 16 | a);
  return out;
}

}  // namespace

std::string Flate(std::string_view raw) {
#ifdef ZENTAVIO_ZLIB
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                Z_BEST_COMPRESSION) == Z_OK) {
    out.resize(size);
    return out;
  }
#endif
  return Stored(raw);
}

std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  // Undoes the inversion at the end of the previous call, so a checksum can be continued piece by
  // piece.
  crc ^= 0xFFFFFFFFu;
  for (unsigned char byte : bytes) crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

}  // namespace platform
