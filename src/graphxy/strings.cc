#include "graphxy/strings.h"

namespace graphxy {

// Placeholders until the text operations land.
void Assign(platform::CharsOut, platform::Chars) {}
void Concat(platform::CharsOut, platform::Chars, platform::Chars) {}

}  // namespace graphxy
