#include "platform/display/terminal/sixel.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "platform/screen/screen.h"

namespace platform {
namespace {

constexpr int kBand = 6;  // rows a sixel character covers
constexpr int kColours = 16;

void AppendNumber(std::string& out, int n) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (count > 0) out.push_back(digits[--count]);
}

// The colour registers: the palette in percent of full intensity.
void AppendPalette(std::string& out, const Palette& palette) {
  for (int i = 0; i < kColours; ++i) {
    out.push_back('#');
    AppendNumber(out, i);
    out += ";2";
    for (int c = 0; c < 3; ++c) {
      out.push_back(';');
      AppendNumber(out, (palette[i][c] * 100 + 127) / 255);
    }
  }
}

// The bits of each colour in the six rows of a band, per column of the
// picture (before enlarging); which colours the band holds.
struct Band {
  std::array<std::array<std::uint8_t, kScreenWidth>, kColours> bits;
  unsigned used = 0;
};

std::uint64_t Load(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void Store(std::uint8_t* p, std::uint64_t v) {
  std::memcpy(p, &v, sizeof v);
}

std::uint64_t Broadcast(std::uint8_t b) {
  return b * 0x0101010101010101ull;
}

// A row of the picture in the band: the band's rows that show it.
struct BandRow {
  const std::uint8_t* pixels;
  std::uint8_t bits;
};

// The row's pixels from column `from` to `to`, one at a time.
void Scatter(Band& band, const BandRow& row, int from, int to) {
  for (int x = from; x < to; ++x) {
    const unsigned colour = row.pixels[x] & 15u;
    band.bits[colour][x] |= row.bits;
    band.used |= 1u << colour;
  }
}

void FillBand(Band& band, const BandRow* rows, int count, int width) {
  for (unsigned used = band.used; used != 0; used &= used - 1)
    band.bits[__builtin_ctz(used)].fill(0);
  band.used = 0;
  std::uint8_t allBits = 0;
  for (int r = 0; r < count; ++r) allBits |= rows[r].bits;
  int x = 0;
  // Most of the screen is background: eight columns of one colour in every
  // row of the band at a time.
  for (; x + 8 <= width; x += 8) {
    const std::uint8_t colour = rows[0].pixels[x];
    const std::uint64_t first = Load(rows[0].pixels + x);
    bool same = first == Broadcast(colour) && colour < kColours;
    for (int r = 1; r < count && same; ++r) same = Load(rows[r].pixels + x) == first;
    if (!same) {
      for (int r = 0; r < count; ++r) Scatter(band, rows[r], x, x + 8);
      continue;
    }
    std::uint8_t* bits = band.bits[colour].data() + x;
    Store(bits, Load(bits) | Broadcast(allBits));
    band.used |= 1u << colour;
  }
  for (int r = 0; r < count; ++r) Scatter(band, rows[r], x, width);
}

// The most a band takes: every column of every colour a run of its own.
constexpr size_t kBandBytes = kColours * (4 + kScreenWidth * 12);

char* PutNumber(char* p, unsigned n) {
  if (n < 10) {
    *p++ = static_cast<char>('0' + n);
    return p;
  }
  if (n < 100) {
    *p++ = static_cast<char>('0' + n / 10);
    *p++ = static_cast<char>('0' + n % 10);
    return p;
  }
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (count > 0) *p++ = digits[--count];
  return p;
}

// The band's colours one after another, each from the band's left edge,
// into `p`; returns the end.
char* PutBand(char* p, const Band& band, int width, int scale) {
  bool first = true;
  for (unsigned used = band.used; used != 0; used &= used - 1) {
    const int colour = __builtin_ctz(used);
    const std::uint8_t* bits = band.bits[colour].data();
    int end = width;  // nothing to paint after the colour's last column
    while (end >= 8 && Load(bits + end - 8) == 0) end -= 8;
    while (bits[end - 1] == 0) --end;
    if (!first) *p++ = '$';
    first = false;
    *p++ = '#';
    p = PutNumber(p, static_cast<unsigned>(colour));
    for (int x = 0; x < end;) {
      int run = x + 1;
      const std::uint64_t same = Broadcast(bits[x]);
      while (run + 8 <= end && Load(bits + run) == same) run += 8;
      while (run < end && bits[run] == bits[x]) ++run;
      // The shortest form of the run.
      const char c = static_cast<char>('?' + bits[x]);
      const unsigned count = static_cast<unsigned>(run - x) * static_cast<unsigned>(scale);
      if (count > 3) {
        *p++ = '!';
        p = PutNumber(p, count);
        *p++ = c;
      } else {
        for (unsigned k = 0; k < count; ++k) *p++ = c;
      }
      x = run;
    }
  }
  return p;
}

}  // namespace

std::string SixelImage(const ScreenView& view, int scale) {
  if (view.Empty() || scale <= 0 || view.width > kScreenWidth) return {};
  const int width = view.width, height = view.height;
  const int outWidth = width * scale, outHeight = height * scale;
  std::string out = "\x1bPq\"1;1;";
  AppendNumber(out, outWidth);
  out.push_back(';');
  AppendNumber(out, outHeight);
  AppendPalette(out, *view.palette);
  Band band{};
  std::unique_ptr<char[]> buffer(new char[kBandBytes]);
  BandRow rows[kBand], last[kBand];
  int count = 0, lastCount = 0;
  size_t lastStart = 0, lastSize = 0;
  for (int top = 0; top < outHeight; top += kBand) {
    if (top > 0) out.push_back('-');  // the next band
    // Enlarged, neighbouring rows of the band show the same row.
    count = 0;
    for (int r = 0; r < kBand && top + r < outHeight; ++r) {
      const std::uint8_t* row = view.Row((top + r) / scale);
      if (count > 0 && rows[count - 1].pixels == row)
        rows[count - 1].bits |= static_cast<std::uint8_t>(1u << r);
      else
        rows[count++] = {row, static_cast<std::uint8_t>(1u << r)};
    }
    // ... and at a large scale, whole bands the same as the one before.
    const bool again =
        count == lastCount && std::equal(rows, rows + count, last, [](auto& a, auto& b) {
          return a.pixels == b.pixels && a.bits == b.bits;
        });
    if (again) {
      out.append(out, lastStart, lastSize);
      continue;
    }
    FillBand(band, rows, count, width);
    lastStart = out.size();
    lastSize = static_cast<size_t>(PutBand(buffer.get(), band, width, scale) - buffer.get());
    out.append(buffer.get(), lastSize);
    std::copy(rows, rows + count, last);
    lastCount = count;
  }
  out += "\x1b\\";
  return out;
}

}  // namespace platform
