// Exact decimal numbers for the scales: the bounds, steps and labels are
// made from these, so their texts are what the data file says.
#pragma once

#include <cstdint>
#include <string>

namespace zentaprep {

// units · 10^exponent, with no trailing zero in units (unless it is 0).
struct Decimal {
  std::int64_t units = 0;
  int exponent = 0;
};

Decimal Normalized(Decimal d);
// k times d.
Decimal Times(Decimal d, std::int64_t k);
Decimal Plus(Decimal a, Decimal b);
// The plain text: digits and at most one point, no exponent, no sign for 0.
std::string Text(Decimal d);
// Its nearest double.
double Value(Decimal d);
// The double zentavio reads it as (rounding toward zero).
double ValueReadByZentavio(Decimal d);
// How many digits stand after the point (0 for a whole number).
int Decimals(Decimal d);
bool IsWhole(Decimal d);

// The steps 1, 2, 2.5 and 5 times a power of ten, in ascending order:
// index 0 is 1e-9.
Decimal StepAt(int index);
constexpr int kStepCount = 4 * 15;  // up to 5e5

// The plain text of a double: the shortest digits that read back as it.
std::string PlainText(double v);

}  // namespace zentaprep
