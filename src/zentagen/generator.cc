/*
 * Parses a count and prints that many pseudo-random values, each the scaled sum of 100 draws. All
 * draws share one global generator, so the output depends on the seed and on how many draws came
 * before. Run checks the count first, then writes value by value and turns any output error into
 * an exit status.
 */
#include <cerrno>
#include <cstring>

#include "zentagen/texts.h"
#include "zentagen/zentagen.h"

namespace zentagen {

Generator generator;

void SeedRandom(std::uint16_t seed) {
  generator.j = 54;
  generator.k = 23;
  std::uint32_t x = seed;
  for (auto& word : generator.table) {
    x = x * 3141592621u + 17u;  // wraps modulo 2^32
    word = static_cast<std::uint16_t>(x >> 16);
  }
}

std::uint16_t RandomInt(std::uint16_t bound) {
  Generator& g = generator;
  // SeedRandom sets j and k 31 apart and they step together, so both are 0 only before seeding.
  // The draw that seeds itself uses positions 54 and 23 as they are; after a separate SeedRandom
  // call the first draw steps to 53 and 22.
  if (g.j == 0 && g.k == 0) {
    SeedRandom(12345);
  } else {
    // Adding 54 modulo 55 steps back by one, 0 going to 54, without a negative operand.
    g.j = (g.j + 54) % 55;
    g.k = (g.k + 54) % 55;
  }
  g.table[g.j] = static_cast<std::uint16_t>(g.table[g.j] + g.table[g.k]);
  return bound == 0 ? g.table[g.j] : static_cast<std::uint16_t>(g.table[g.j] % bound);
}

Count GetCount(int argc, const char* const argv[]) {
  Count count;
  if (argc < 2) return count;
  // From here each early return reports a malformed count.
  count.status = CountStatus::kMalformed;
  const char* text = argv[1];
  std::size_t length = 0;
  while (length < kCountChars && text[length] != '\0') ++length;

  std::size_t i = 0;
  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == length) return count;

  // Accumulated with saturation, so that no digit string can overflow.
  std::int64_t value = 0;
  for (; i < length; ++i) {
    if (text[i] < '0' || text[i] > '9') return count;
    value = value * 10 + (text[i] - '0');
    if (value > kMaxCount) value = std::int64_t{kMaxCount} + 1;
  }
  // A negative count of any size passes, as it ends up as -1 anyway.
  if (!negative && value > kMaxCount) return count;
  count.status = CountStatus::kOk;
  count.n = negative || value == 0 ? -1 : static_cast<std::int32_t>(value);
  return count;
}

std::string NextValueText() {
  unsigned sum = 0;
  for (int i = 0; i < 100; ++i) sum += RandomInt(1000);
  // A sum of 49925 gives 998 tenths, printed as "  99.8".
  const unsigned tenths = sum / 50;
  // At most 1998 tenths: the whole part never takes more than its 4 columns.
  std::string text(6, ' ');
  unsigned whole = tenths / 10;
  text[5] = static_cast<char>('0' + tenths % 10);
  text[4] = '.';
  std::size_t pos = 4;
  do {
    text[--pos] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  return text;
}

namespace {

int WriteFailed(std::FILE* err, int error) {
  std::fprintf(err, "zentagen: cannot write the values: %s\n", std::strerror(error));
  std::fflush(err);
  return kStatusWriteFailed;
}

}  // namespace

int Run(int argc, const char* const argv[], std::FILE* out, std::FILE* err) {
  const Count count = GetCount(argc, argv);
  if (count.status == CountStatus::kMissing) return 0;
  if (count.status == CountStatus::kMalformed) {
    std::fputs(kMalformed, out);
    std::fflush(out);
    return kStatusMalformed;
  }
  // The 64-bit counter can step past kMaxCount without overflow; a count of -1 writes nothing.
  for (std::int64_t i = 1; i <= count.n; ++i) {
    const std::string value = NextValueText();
    std::fwrite(value.data(), 1, value.size(), out);
    if (i % 5 == 0) std::fputs("\r\n", out);
    if (i % 25 == 0) std::fputs("\r\n", out);
    if (std::ferror(out)) return WriteFailed(err, errno);
  }
  // Cleared so that an older error is not reported; EIO stands in when the failure sets no errno.
  errno = 0;
  if (std::fflush(out) != 0 || std::ferror(out)) return WriteFailed(err, errno ? errno : EIO);
  return 0;
}

}  // namespace zentagen
