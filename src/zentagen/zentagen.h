// Zentagen: pseudo-normal sample values in the data file's number format.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace zentagen {

// Additive lagged-Fibonacci generator (lags 24 and 55) on 16-bit words.
// j = k = 0 means not yet seeded.
struct Generator {
  std::array<std::uint16_t, 55> table{};
  int j = 0;
  int k = 0;
};
extern Generator generator;

void SeedRandom(std::uint16_t seed);
// A draw from 0 to bound - 1; the whole word when bound is 0. Seeds itself
// with 12345 on first use.
std::uint16_t RandomInt(std::uint16_t bound);

// The largest count written; a larger one is rejected like a malformed one.
constexpr std::int32_t kMaxCount = 2147483647;
// Only this many characters of the argument are looked at.
constexpr std::size_t kCountChars = 45;

enum class CountStatus { kMissing, kMalformed, kOk };
struct Count {
  CountStatus status = CountStatus::kMissing;
  // When ok: the count, clamped to -1 for any count below 1.
  std::int32_t n = 0;
};
Count GetCount(int argc, const char* const argv[]);

// One value: the sum of 100 draws, as a six-character text " ddd.d".
std::string NextValueText();

constexpr int kStatusMalformed = 1;
// The values could not be written (a full disk, a closed output): one line
// on `err` says why.
constexpr int kStatusWriteFailed = 3;

// The whole program; returns the exit status.
int Run(int argc, const char* const argv[], std::FILE* out, std::FILE* err = stderr);

}  // namespace zentagen
