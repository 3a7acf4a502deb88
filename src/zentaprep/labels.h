// Tick labels as zentavio draws them on a linear axis: their texts and the
// columns their character cells cover.
#pragma once

#include <optional>
#include <string>

#include "zentaprep/decimal.h"

namespace zentaprep {

// Is a step whole for the axis (its labels then are integers)?
bool WholeStep(Decimal step);

// The label of tick value v on an axis of that kind, or nothing when the
// axis could not show it exactly (too many decimals, too large).
std::optional<std::string> LabelText(Decimal v, bool wholeStep);

// The columns [first, last] of a label's cells under the tick at px.
struct LabelCells {
  int first = 0;
  int last = 0;
};
LabelCells CellsAt(double px, const std::string& text, bool zero);

// Round half away from zero, as the program places text.
int RoundInt(double v);

}  // namespace zentaprep
