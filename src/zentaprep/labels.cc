#include "zentaprep/labels.h"

#include <cmath>

namespace zentaprep {
namespace {

constexpr int kCharWidth = 8;
constexpr std::int64_t kLargestIntLabel = 32767;  // the range of a 16-bit label
constexpr double kLargestRealLabel = 99999;       // five digits before the point

}  // namespace

bool WholeStep(Decimal step) {
  // As the axis tells it: a step below 0.001 (also 0.001 itself, read a
  // little below) counts as whole, and its labels as integers.
  const double v = ValueReadByZentavio(step);
  return v - std::trunc(v) < 0.001;
}

std::optional<std::string> LabelText(Decimal v, bool wholeStep) {
  v = Normalized(v);
  if (v.units < 0) return std::nullopt;
  if (wholeStep) {
    if (!IsWhole(v) || Value(v) > kLargestIntLabel) return std::nullopt;
    return Text(v);
  }
  // Small values are written in thousandths, with an "m".
  const bool scaled = Value(v) < 0.09999;
  if (scaled) v.exponent += 3;
  const double magnitude = Value(v);
  if (magnitude > kLargestRealLabel) return std::nullopt;
  // Of the five decimals the axis may give, four come out exactly.
  const int decimalsShown = magnitude >= 99.9 ? 2 : 4;
  if (Decimals(v) > decimalsShown) return std::nullopt;
  std::string text = Text(v);
  if (!scaled && text.size() >= 4 && text.find('.') == std::string::npos && text.ends_with("000")) {
    text.resize(text.size() - 3);
    text += "k";
  }
  if (scaled) text += "m";
  return text;
}

int RoundInt(double v) {
  return static_cast<int>(std::lround(v));
}

LabelCells CellsAt(double px, const std::string& text, bool zero) {
  const int width = kCharWidth * static_cast<int>(text.size());
  const int first = zero ? RoundInt(px) - 3 : RoundInt(px) - width / 2;
  return {first, first + width - 1};
}

}  // namespace zentaprep
