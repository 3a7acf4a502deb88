#include "hardcpts/hardcpts.h"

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

bool Dot(int x, int y) {
  return x < state.screenWidth && y < state.screenHeight && platform::ReadPixel(x, y) != 0;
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
  if (job.type == 'E') {
    Send(0x1B);
    Send(0x2A);
    Send(static_cast<std::uint8_t>(job.mode));
    Send(static_cast<std::uint8_t>(n % 256));
    Send(static_cast<std::uint8_t>(n / 256));
  } else {
    Send(0x1B);
    Send(0x4A);
    Send(static_cast<std::uint8_t>('0' + n / 1000));
    Send(static_cast<std::uint8_t>('0' + n / 100 % 10));
    Send(static_cast<std::uint8_t>('0' + n / 10 % 10));
    Send(static_cast<std::uint8_t>('0' + n % 10));
  }
  const bool msbFirst = job.type == 'E';
  for (int x = job.xL; x <= job.xR; ++x) {
    bool dots[24];
    if (job.dotSize == 1) {
      for (int r = 0; r < 24; ++r) dots[r] = Dot(x, y0 + r);
    } else {
      for (int r = 0; r < 12; ++r) dots[2 * r] = dots[2 * r + 1] = Dot(x, y0 + r);
    }
    std::uint8_t bytes[3];
    for (int b = 0; b < 3; ++b) {
      std::uint8_t v = 0;
      for (int k = 0; k < 8; ++k) {
        if (dots[8 * b + k]) v |= msbFirst ? 0x80 >> k : 1 << k;
      }
      bytes[b] = v;
    }
    for (std::uint8_t v : bytes) Send(v);
    if (job.dotSize != 1) {
      for (std::uint8_t v : bytes) Send(v);
    }
  }
  if (job.type == 'E') {
    Send(0x0A);
  } else if (job.type == 'N') {
    Send(0x0A);
    Send(0x0D);
  } else {
    Send(0x0D);
    Send(0x0A);
  }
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
      for (int i = 0; i < margin; ++i) Send(0x20);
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
