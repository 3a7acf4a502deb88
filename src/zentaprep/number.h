// What a cell holds as a number: the text people type or Excel writes
// (full-width digits, thousands separators, a unit or a percent sign after
// it, Excel's marks for a missing value), and exact decimals to shift and
// scale the values without rounding them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zentaprep {

// digits · 10^exponent, exactly; digits without leading zeros ("" for 0).
struct Exact {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

// Plain decimal: digits with at most one point, '-' before a negative one,
// no trailing zeros after the point. "0" for zero.
std::string PlainText(const Exact& x);
double ToDouble(const Exact& x);
Exact Sum(const Exact& a, const Exact& b);
// x · 10^k
Exact Scaled(Exact x, int k);
bool IsZero(const Exact& x);
// a < b, however large or small.
bool Less(const Exact& a, const Exact& b);
// Of a plain decimal such as "-12.5", "3e2" or ".5"; nothing for others.
std::optional<Exact> ExactOf(std::string_view text);

// ASCII for the full-width digits, signs, point, comma and percent sign,
// U+2212 (minus), the ideographic blank; the rest as it stands.
std::string Narrowed(std::string_view utf8);

// Excel's error values, NA, N/A and a dash standing alone: a value that is
// missing. `cell` narrowed and trimmed.
bool IsMissing(std::string_view cell);

// A cell read as a number: the sign, the digits with the commas and points
// as written, an exponent, and what follows (a unit, "%").
struct CellNumber {
  bool negative = false;
  std::string mantissa;  // digits, ',' and '.'
  int exponent = 0;
  std::string unit;
};
// `cell` narrowed and trimmed. Nothing when it is no number (a date, a
// text with digits in it, two points).
std::optional<CellNumber> ScanNumber(std::string_view cell);

// How the commas and points of a column's numbers are meant.
enum class DecimalMark { kPoint, kComma };
// The value of a scanned number under that mark; nothing when its commas
// or points do not fit (a thousands group of other than three digits).
std::optional<Exact> ValueOf(const CellNumber& n, DecimalMark mark);

// A short text that names a unit: "mm", "(単位: mm)", "[kg]", "%".
// Gives the unit, or nothing.
std::optional<std::string> UnitCell(std::string_view cell);

}  // namespace zentaprep
