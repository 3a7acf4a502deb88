/*
 * Calculates with an integer times a power of ten, so sums and multiples of steps such as 0.1 pick
 * up no binary rounding. Results pass through Normalized, which gives equal numbers one form, and
 * doubles are made by writing the text and reading that back. Units must fit 64 bits throughout,
 * also while Plus scales them up.
 */
#include "zentaprep/decimal.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "zentaprep/number.h"

namespace zentaprep {

Decimal Normalized(Decimal d) {
  // Zero has to leave here: it divides by 10 without end, and its exponent means nothing.
  if (d.units == 0) return {0, 0};
  while (d.units % 10 == 0) {
    d.units /= 10;
    ++d.exponent;
  }
  return d;
}

Decimal Times(Decimal d, std::int64_t k) {
  return Normalized({d.units * k, d.exponent});
}

Decimal Plus(Decimal a, Decimal b) {
  // Both sides move to the smaller exponent: 10 + 2.5 becomes 100 and 25 tenths, then 12.5.
  while (a.exponent > b.exponent) {
    a.units *= 10;
    --a.exponent;
  }
  while (b.exponent > a.exponent) {
    b.units *= 10;
    --b.exponent;
  }
  return Normalized({a.units + b.units, a.exponent});
}

std::string Text(Decimal d) {
  d = Normalized(d);
  const bool negative = d.units < 0;
  std::string digits = std::to_string(negative ? -d.units : d.units);
  if (d.exponent >= 0) {
    if (d.units != 0) digits.append(static_cast<std::size_t>(d.exponent), '0');
  } else {
    const std::size_t decimals = static_cast<std::size_t>(-d.exponent);
    // For 5 and exponent -3, three zeros go in front: 0005, then 0.005.
    if (digits.size() <= decimals) digits = std::string(decimals - digits.size() + 1, '0') + digits;
    const std::size_t whole = digits.size() - decimals;
    digits = digits.substr(0, whole) + "." + digits.substr(whole);
  }
  return negative ? "-" + digits : digits;
}

double Value(Decimal d) {
  const std::string text = Text(d);
  return std::strtod(text.c_str(), nullptr);  // the "C" locale: zentaprep sets none
}

double ValueReadByZentavio(Decimal d) {
  const std::string text = Text(d);
  const int saved = std::fegetround();
  std::fesetround(FE_TOWARDZERO);
  const double v = std::strtod(text.c_str(), nullptr);
  // The rounding mode outlives the call, so the caller's is put back.
  std::fesetround(saved);
  return v;
}

int Decimals(Decimal d) {
  d = Normalized(d);
  return d.exponent < 0 ? -d.exponent : 0;
}

bool IsWhole(Decimal d) {
  return Decimals(d) == 0;
}

Decimal StepAt(int index) {
  static const Decimal kMantissas[] = {{1, 0}, {2, 0}, {25, -1}, {5, 0}};
  // Index 38 picks 2.5 (38 % 4 = 2) and adds 38 / 4 - 9 = 0 to its exponent.
  const Decimal m = kMantissas[index % 4];
  return Normalized({m.units, m.exponent + index / 4 - 9});
}

std::string PlainText(double v) {
  if (v == 0) return "0";  // also for -0
  if (!std::isfinite(v)) return "";
  // The fewest digits that read back as v (every C library has printf;
  // not every one a floating std::to_chars).
  char buffer[40];
  // 0.1 stops at one digit; 17 are enough for every finite double.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, v);
    if (std::strtod(buffer, nullptr) == v) break;
  }
  const auto exact = ExactOf(buffer);
  return exact ? PlainText(*exact) : "";
}

}  // namespace zentaprep
