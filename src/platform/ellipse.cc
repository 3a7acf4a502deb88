#include "platform/screen.h"

namespace platform {

// Placeholder until the midpoint outline lands.
void DrawEllipse(int, int, int, int, int) {}

}  // namespace platform
