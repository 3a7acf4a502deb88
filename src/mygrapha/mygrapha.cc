#include "mygrapha/mygrapha.h"

namespace mygrapha {

MygraphaState state;

// Placeholders until the primitives land.
void ClampedLine(std::uint16_t, double, double, double, double) {}
void ThickLine(std::uint16_t, double, double, double, double) {}
void InitGraphics() {}
void Circle(int, int, int, int) {}

}  // namespace mygrapha
