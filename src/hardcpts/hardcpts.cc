#include "hardcpts/hardcpts.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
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

// Bit 7 of each byte set where that pixel of eight is not black; the first
// pixel in the low byte.
std::uint64_t LitMask(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);  // p[0] low
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  return (((v & kLow7) + kLow7) | v) & ~kLow7;
}

// A band's 24 dot rows of pixels, `stride` bytes a row: the screen is read a
// row at a time; columns and rows past its edges are black. Only what the
// screen does not fill is cleared: clearing all of it cost more than reading.
std::unique_ptr<std::uint8_t[]> BandPixels(const BandJob& job, int y0, std::size_t stride) {
  const int width = job.xR - job.xL + 1;
  const int shown = std::clamp(state.screenWidth - int{job.xL}, 0, width);
  // Not cleared: every byte is written below. (No make_unique_for_overwrite
  // in emscripten 3.1.6's library.)
  std::unique_ptr<std::uint8_t[]> pixels(new std::uint8_t[24 * stride]);
  for (int d = 0; d < 24; ++d) {
    std::uint8_t* row = &pixels[static_cast<std::size_t>(d) * stride];
    const int y = y0 + (job.dotSize == 1 ? d : d / 2);
    if (y >= state.screenHeight) {
      std::memset(row, 0, (24 - static_cast<std::size_t>(d)) * stride);
      break;
    }
    platform::ReadPixelRow(y, job.xL, shown, row);
    std::memset(row + shown, 0, stride - static_cast<std::size_t>(shown));
  }
  return pixels;
}

// Eight columns' bytes of eight dot rows from `row` on: byte j is column j's
// byte. Shifting a row's lit mask by the row's place drops its bits straight
// into the column bytes, so no bit matrix needs turning.
template <bool kTopInHighBit>
std::uint64_t ColumnBytes(const std::uint8_t* row, std::size_t stride) {
  // Most of a graph is black: eight black rows need no masks.
  std::uint64_t any = 0;
#pragma GCC unroll 8
  for (int k = 0; k < 8; ++k) {
    std::uint64_t v;
    std::memcpy(&v, row + k * stride, sizeof v);
    any |= v;
  }
  if (any == 0) return 0;
  std::uint64_t bytes = 0;
#pragma GCC unroll 8
  for (int k = 0; k < 8; ++k) bytes |= LitMask(row + k * stride) >> (kTopInHighBit ? k : 7 - k);
  return bytes;
}

// The column bytes of a band: `perColumn` (3, or 6 with the three twice) a
// column.
template <bool kTopInHighBit>
void PutColumns(const std::uint8_t* pixels, std::size_t stride, std::size_t width,
                std::size_t perColumn, std::uint8_t* column) {
  for (std::size_t x = 0; x < width; x += 8) {
    const std::uint8_t* p = &pixels[x];
    std::uint64_t top = ColumnBytes<kTopInHighBit>(p, stride);
    std::uint64_t middle = ColumnBytes<kTopInHighBit>(p + 8 * stride, stride);
    std::uint64_t bottom = ColumnBytes<kTopInHighBit>(p + 16 * stride, stride);
    const std::size_t count = std::min<std::size_t>(8, width - x);
    for (std::size_t j = 0; j < count; ++j, column += perColumn) {
      column[0] = static_cast<std::uint8_t>(top);
      column[1] = static_cast<std::uint8_t>(middle);
      column[2] = static_cast<std::uint8_t>(bottom);
      if (perColumn == 6) std::memcpy(column + 3, column, 3);
      top >>= 8;
      middle >>= 8;
      bottom >>= 8;
    }
  }
}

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
  const std::size_t width = std::size_t{job.xR} - job.xL + 1;
  const std::size_t perColumn = job.dotSize == 1 ? 3 : 6;
  const std::size_t stride = (width + 7) / 8 * 8;
  const auto pixels = BandPixels(job, y0, stride);
  const std::size_t start = band.size();
  band.resize(start + width * perColumn);
  if (job.type == 'E') {
    PutColumns<true>(pixels.get(), stride, width, perColumn, &band[start]);
  } else {
    PutColumns<false>(pixels.get(), stride, width, perColumn, &band[start]);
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
}

void PrintLineFeed() {
  platform::PrinterByte(0x0A);
}

void PrintFormFeed() {
  platform::PrinterByte(0x0C);
}

}  // namespace hardcpts
