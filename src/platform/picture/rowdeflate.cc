/*
 * Writes a zlib stream as one deflate block, without a search: the constructor puts the header,
 * AddRow turns each row into literals and matches, and Finish closes the block and adds the
 * checksum. Literal and Match look up their codes in a table built once and pass them to Put,
 * which gathers bits and moves them to the output four bytes at a time. AddRow keeps the last row
 * and a running checksum, so rows must come in picture order, and Finish comes once, at the end.
 */
#include "platform/picture/rowdeflate.h"

#include <zlib.h>

#include <array>
#include <cstring>

namespace platform {
namespace {

constexpr size_t kLongestMatch = 258;
constexpr size_t kShortestMatch = 3;

// The fixed codes of RFC 1951, 3.2.6, bit-reversed for writing from the low
// bit up, and the base values and extra bits of lengths and distances.
struct Codes {
  std::array<std::uint16_t, 288> code{};
  std::array<std::uint8_t, 288> length{};
  std::array<std::uint16_t, kLongestMatch + 1> lengthSymbol{};  // 257 to 285
  std::array<std::uint16_t, 29> lengthBase{};
  std::array<std::uint8_t, 29> lengthExtra{};
  std::array<std::uint16_t, 30> distanceBase{};
  std::array<std::uint8_t, 30> distanceExtra{};
};

// Deflate sends a Huffman code from its highest bit, while Put writes from the lowest, so codes
// are turned round beforehand: code 1 of 5 bits becomes 16.
std::uint16_t Reversed(unsigned code, int length) {
  unsigned r = 0;
  for (int i = 0; i < length; ++i, code >>= 1) r = r << 1 | (code & 1);
  return static_cast<std::uint16_t>(r);
}

Codes MakeCodes() {
  Codes c;
  for (unsigned s = 0; s < 288; ++s) {
    unsigned code, length;
    if (s < 144) {
      code = 0x30 + s, length = 8;
    } else if (s < 256) {
      code = 0x190 + s - 144, length = 9;
    } else if (s < 280) {
      code = s - 256, length = 7;
    } else {
      code = 0xC0 + s - 280, length = 8;
    }
    c.code[s] = Reversed(code, static_cast<int>(length));
    c.length[s] = static_cast<std::uint8_t>(length);
  }
  unsigned base = 3;
  for (int i = 0; i < 28; ++i) {
    const int extra = i < 8 ? 0 : (i - 4) / 4;
    c.lengthBase[i] = static_cast<std::uint16_t>(base);
    c.lengthExtra[i] = static_cast<std::uint8_t>(extra);
    for (unsigned n = 0; n < (1u << extra) && base + n <= kLongestMatch; ++n)
      c.lengthSymbol[base + n] = static_cast<std::uint16_t>(257 + i);
    base += 1u << extra;
  }
  // The loop's last symbol, 284, reaches from 227 to 258, so this must come after it to take 258
  // over.
  c.lengthBase[28] = 258;  // symbol 285: 258 with no extra bits
  c.lengthSymbol[258] = 285;
  base = 1;
  for (int i = 0; i < 30; ++i) {
    const int extra = i < 4 ? 0 : (i - 2) / 2;
    c.distanceBase[i] = static_cast<std::uint16_t>(base);
    c.distanceExtra[i] = static_cast<std::uint8_t>(extra);
    base += 1u << extra;
  }
  return c;
}

const Codes kCodes = MakeCodes();

std::uint64_t Load(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// How many bytes from `a` on equal those from `b` on, at most `most`.
size_t Common(const std::uint8_t* a, const std::uint8_t* b, size_t most) {
  size_t n = 0;
  while (n + 8 <= most && Load(a + n) == Load(b + n)) n += 8;
  while (n < most && a[n] == b[n]) ++n;
  return n;
}

}  // namespace

RowDeflater::RowDeflater(size_t rowSize) : rowSize_(rowSize) {
  out_ = "\x78\x01";  // deflate, a 32 KB window, no dictionary
  Put(1, 1);          // the last block ...
  Put(1, 2);          // ... in the fixed codes
}

// At most 31 bits wait between calls, so up to 32 more fit in `bits_`. `value` must have no bits
// set above `count`, or they would spoil what follows.
void RowDeflater::Put(std::uint32_t value, int count) {
  bits_ |= static_cast<std::uint64_t>(value) << bitCount_;
  bitCount_ += count;
  if (bitCount_ >= 32) {
    const char bytes[4] = {static_cast<char>(bits_), static_cast<char>(bits_ >> 8),
                           static_cast<char>(bits_ >> 16), static_cast<char>(bits_ >> 24)};
    out_.append(bytes, 4);
    bits_ >>= 32;
    bitCount_ -= 32;
  }
}

void RowDeflater::Literal(std::uint8_t byte) {
  const Codes& c = kCodes;
  Put(c.code[byte], c.length[byte]);
}

void RowDeflater::Match(size_t length, size_t distance) {
  const Codes& c = kCodes;
  // The last base not above the distance, which must be at least 1 for the search to stop.
  // Distance 641 gives d = 18, base 513, and 128 in 8 extra bits.
  int d = 29;
  while (c.distanceBase[d] > distance) --d;
  while (length > 0) {
    // Pieces of at most 258, none shorter than 3.
    size_t piece = length;
    // Leaves at least 3 for the last piece: 259 becomes 256 and 3, as 258 would leave 1. `length`
    // itself must be 3 or more.
    if (piece > kLongestMatch)
      piece = length - kLongestMatch >= kShortestMatch ? kLongestMatch : length - kShortestMatch;
    const unsigned symbol = c.lengthSymbol[piece];
    Put(c.code[symbol], c.length[symbol]);
    Put(static_cast<std::uint32_t>(piece - c.lengthBase[symbol - 257]),
        c.lengthExtra[symbol - 257]);
    Put(Reversed(static_cast<unsigned>(d), 5), 5);
    Put(static_cast<std::uint32_t>(distance - c.distanceBase[d]), c.distanceExtra[d]);
    length -= piece;
  }
}

void RowDeflater::AddRow(const std::uint8_t* row, int times) {
  if (times <= 0) return;
  const size_t n = rowSize_;
  const auto* before = reinterpret_cast<const std::uint8_t*>(previous_.data());
  for (size_t i = 0; i < n;) {
    if (!first_) {
      // The last copy of the previous row ends where this one starts, so the same column is
      // exactly n bytes back.
      const size_t same = Common(row + i, before + i, n - i);
      if (same >= kShortestMatch) {
        Match(same, n);
        i += same;
        continue;
      }
    }
    if (i > 0) {
      // Comparing the row with itself one byte on finds a run of the byte just written: in 0 7 7 7
      // 7 the last three become a match at distance 1.
      const size_t run = Common(row + i, row + i - 1, n - i);
      if (run >= kShortestMatch) {
        Match(run, 1);
        i += run;
        continue;
      }
    }
    Literal(row[i]);
    ++i;
  }
  // The row before, again and again; too short a repeat for a match as it is.
  const size_t again = static_cast<size_t>(times - 1) * n;
  // The match may be longer than its distance, since the copy reads bytes it has just produced:
  // 100 bytes four times leave 300, sent as 258 and 42.
  if (again >= kShortestMatch)
    Match(again, n);
  else
    for (size_t i = 0; i < again; ++i) Literal(row[i % n]);
  // Summed once and combined for each copy, which gives the checksum of all the repeated bytes
  // without going through them.
  const uLong rowAdler = adler32(1, row, static_cast<uInt>(n));
  for (int k = 0; k < times; ++k)
    adler_ = static_cast<std::uint32_t>(adler32_combine(adler_, rowAdler, static_cast<z_off_t>(n)));
  previous_.assign(reinterpret_cast<const char*>(row), n);
  first_ = false;
}

std::string RowDeflater::Finish() {
  const Codes& c = kCodes;
  Put(c.code[256], c.length[256]);  // the end of the block
  // Zero bits fill up the last byte, as the checksum must start on a byte boundary.
  while (bitCount_ > 0) {
    out_.push_back(static_cast<char>(bits_));
    bits_ >>= 8;
    bitCount_ = bitCount_ > 8 ? bitCount_ - 8 : 0;
  }
  for (int shift = 24; shift >= 0; shift -= 8) out_.push_back(static_cast<char>(adler_ >> shift));
  return std::move(out_);
}

}  // namespace platform
