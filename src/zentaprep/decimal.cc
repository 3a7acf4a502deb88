#include "zentaprep/decimal.h"

#include <cfenv>
#include <charconv>
#include <cstdlib>

namespace zentaprep {

Decimal Normalized(Decimal d) {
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
    if (digits.size() <= decimals) digits = std::string(decimals - digits.size() + 1, '0') + digits;
    const std::size_t whole = digits.size() - decimals;
    digits = digits.substr(0, whole) + "." + digits.substr(whole);
  }
  return negative ? "-" + digits : digits;
}

double Value(Decimal d) {
  const std::string text = Text(d);
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

double ValueReadByZentavio(Decimal d) {
  const std::string text = Text(d);
  const int saved = std::fegetround();
  std::fesetround(FE_TOWARDZERO);
  const double v = std::strtod(text.c_str(), nullptr);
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
  const Decimal m = kMantissas[index % 4];
  return Normalized({m.units, m.exponent + index / 4 - 9});
}

std::string PlainText(double v) {
  if (v == 0) return "0";  // also for -0
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
  if (result.ec != std::errc()) return "";
  return std::string(buffer, result.ptr);
}

}  // namespace zentaprep
