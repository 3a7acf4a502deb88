#include "graphxy/labels.h"

namespace graphxy {

// Placeholders until the labels land.
void IntLabel(double, platform::CharsOut text) {
  if (!text.empty()) text[0] = '\0';
}
void RealLabel(double, std::uint16_t, platform::CharsOut text) {
  if (!text.empty()) text[0] = '\0';
}
bool IsWhole(double, std::int16_t) { return false; }

}  // namespace graphxy
