#include "hardcpts/hardcpts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/devices/printer.h"
#include "platform/input/keyboard.h"
#include "platform/runtime/runtime.h"
#include "platform/screen/screen.h"
#include "stderr/stderr.h"

namespace hardcpts {

HardcopyState state;

void ResetHardcopy() {
  state = HardcopyState{};
}

namespace {

constexpr char kUsage[] = "   VGAHardCopy/type/xL/xR/yH/yL/mode=33,38,39/nn";

void Send(std::uint8_t byte) {
  platform::PrinterByte(byte);
}

void SendHeader(std::uint8_t type) {
  static constexpr std::uint8_t kEscP[] = {0x1B, 0x40, 0x1B, 0x33, 0x18};
  static constexpr std::uint8_t kN[] = {0x1B, 0x3E, 0x1A, 0x46, 0x1B, 0x54,
                                        0x31, 0x36, 0x0D, 0x1A, 0x42};
  static constexpr std::uint8_t kOther[] = {0x1B, 0x3E, 0x1B, 0x54, 0x31, 0x38, 0x0D, 0x1B, 0x44};
  if (type == 'E') {
    for (std::uint8_t b : kEscP) Send(b);
  } else if (type == 'N') {
    for (std::uint8_t b : kN) Send(b);
  } else {
    for (std::uint8_t b : kOther) Send(b);
  }
}

// Eight pixels as eight bits, the first pixel in the high bit: 1 where the
// pixel is not black.
std::uint8_t LitBits(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);  // p[0] low
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  const std::uint64_t high = (((v & kLow7) + kLow7) | v) & ~kLow7;  // bit 7 of each lit byte
  return static_cast<std::uint8_t>(((high >> 7) * 0x8040201008040201ull) >> 56);
}

// An 8 x 8 bit matrix, row i in byte i from the top and column j in bit 7 - j
// of each byte, turned so that rows become columns.
std::uint64_t Transposed(std::uint64_t x) {
  x = (x & 0xAA55AA55AA55AA55ull) | ((x & 0x00AA00AA00AA00AAull) << 7) |
      ((x >> 7) & 0x00AA00AA00AA00AAull);
  x = (x & 0xCCCC3333CCCC3333ull) | ((x & 0x0000CCCC0000CCCCull) << 14) |
      ((x >> 14) & 0x0000CCCC0000CCCCull);
  x = (x & 0xF0F0F0F00F0F0F0Full) | ((x & 0x00000000F0F0F0F0ull) << 28) |
      ((x >> 28) & 0x00000000F0F0F0F0ull);
  return x;
}

// A band's 24 rows of dots, eight columns a byte: the screen is read a row at
// a time; columns and rows past its edges are blank.
std::vector<std::uint8_t> BandRows(const BandJob& job, int y0, std::size_t groups) {
  const int width = job.xR - job.xL + 1;
  const int shown = std::clamp(state.screenWidth - int{job.xL}, 0, width);
  std::vector<std::uint8_t> pixels(groups * 8, 0);
  std::vector<std::uint8_t> rows(24 * groups, 0);
  for (int d = 0; d < 24; ++d) {
    const int y = y0 + (job.dotSize == 1 ? d : d / 2);
    if (y >= state.screenHeight) break;
    platform::ReadPixelRow(y, job.xL, shown, pixels.data());
    for (std::size_t g = 0; g < groups; ++g) rows[d * groups + g] = LitBits(&pixels[8 * g]);
  }
  return rows;
}

// The bits of a byte in the other order: the top dot in the low bit.
constexpr std::array<std::uint8_t, 256> kReversed = [] {
  std::array<std::uint8_t, 256> table{};
  for (int v = 0; v < 256; ++v) {
    for (int k = 0; k < 8; ++k) {
      if (v & (0x80 >> k)) table[static_cast<std::size_t>(v)] |= static_cast<std::uint8_t>(1 << k);
    }
  }
  return table;
}();

// Columns per band; checked before anything is sent, so that a wrong call
// never leaves the printer inside a bit-image command.
long ColumnCount(const BandJob& job) {
  if (job.xR < job.xL) platform::RunTimeError("hardcopy: last column below first column");
  long n = long{job.xR} - job.xL + 1;
  if (job.dotSize != 1) n *= 2;
  if (n > 65535) platform::RunTimeError("hardcopy: more than 65535 columns in a band");
  if (job.type != 'E' && n > 9999) {
    platform::RunTimeError("hardcopy: more than 9999 columns in a band");
  }
  return n;
}

}  // namespace

void PrintBand(const BandJob& job, std::uint16_t y0) {
  long n = ColumnCount(job);
  std::vector<std::uint8_t> band;
  band.reserve(static_cast<std::size_t>(n) * 3 + 8);
  if (job.type == 'E') {
    band.insert(band.end(),
                {0x1B, 0x2A, static_cast<std::uint8_t>(job.mode),
                 static_cast<std::uint8_t>(n % 256), static_cast<std::uint8_t>(n / 256)});
  } else {
    band.insert(band.end(), {0x1B, 0x4A, static_cast<std::uint8_t>('0' + n / 1000),
                             static_cast<std::uint8_t>('0' + n / 100 % 10),
                             static_cast<std::uint8_t>('0' + n / 10 % 10),
                             static_cast<std::uint8_t>('0' + n % 10)});
  }
  // Each column: three bytes of eight dots from the top, twice when the dots
  // are doubled; the top dot in the high bit for ESC/P, in the low bit else.
  const bool msbFirst = job.type == 'E';
  const std::size_t width = std::size_t{job.xR} - job.xL + 1;
  const std::size_t perColumn = job.dotSize == 1 ? 3 : 6;
  const std::size_t groups = (width + 7) / 8;
  const std::vector<std::uint8_t> rows = BandRows(job, y0, groups);
  const std::size_t start = band.size();
  band.resize(start + width * perColumn);
  for (std::size_t g = 0; g < groups; ++g) {
    for (std::size_t b = 0; b < 3; ++b) {
      std::uint64_t block = 0;
      for (std::size_t k = 0; k < 8; ++k) block = block << 8 | rows[(8 * b + k) * groups + g];
      block = Transposed(block);
      for (std::size_t j = 0; j < 8 && 8 * g + j < width; ++j) {
        const auto v = static_cast<std::uint8_t>(block >> (56 - 8 * j));
        std::uint8_t* column = &band[start + (8 * g + j) * perColumn];
        column[b] = msbFirst ? v : kReversed[v];
        if (perColumn == 6) column[b + 3] = column[b];
      }
    }
  }
  if (job.type == 'E') {
    band.push_back(0x0A);
  } else if (job.type == 'N') {
    band.insert(band.end(), {0x0A, 0x0D});
  } else {
    band.insert(band.end(), {0x0D, 0x0A});
  }
  platform::PrinterBytes(band.data(), band.size());
}

void VGAHardCopy(std::uint8_t type, std::uint16_t xL, std::uint16_t xR, std::uint16_t yH,
                 std::uint16_t yL, std::uint16_t mode, std::uint16_t margin,
                 std::uint16_t dotSize) {
  if (type == 'E' && mode != 33 && mode != 38 && mode != 39) {
    errstream::WriteErrLine(kUsage);
    return;
  }
  const BandJob job{type, xL, xR, mode, dotSize};
  ColumnCount(job);
  state.screenWidth = 640;
  state.screenHeight = 480;
  SendHeader(type);
  const long step = dotSize == 1 ? 24 : 12;
  long y = yH;
  while (y <= yL) {
    if (platform::KeyWaiting()) {
      unsigned char key = platform::ReadKey(0);
      if (key == 'E' || key == 'e') break;
    }
    if (margin >= 1 && margin <= 131) {
      const std::vector<std::uint8_t> blanks(margin, 0x20);
      platform::PrinterBytes(blanks.data(), blanks.size());
    }
    PrintBand(job, static_cast<std::uint16_t>(y));
    y += step;
    if (y > 65535) platform::RunTimeError("hardcopy: band start beyond row 65535");
  }
  platform::PrinterFlush();
}

void PrintLineFeed() {
  platform::PrinterByte(0x0A);
  platform::PrinterFlush();
}

void PrintFormFeed() {
  platform::PrinterByte(0x0C);
  platform::PrinterFlush();
}

}  // namespace hardcpts
