// What the linear axes tell before they are drawn.
#pragma once

#include "graphxy/graphxy.h"

namespace graphxy::axes {

// Whether a linear axis over that range would need more than kMostTicks
// ticks, or has a step too small to move its values on before the range's
// end (and so draws its first tick only). False for a step of zero or
// below, and for a step the axis itself rejects with a run-time error.
bool XAxisTooDense(Real xMin, Real xMax, Real xStep);
bool YAxisTooDense(Real yMin, Real yMax, Real yStep);

}  // namespace graphxy::axes
