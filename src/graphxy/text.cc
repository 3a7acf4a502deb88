#include "graphxy/text.h"

namespace graphxy {

// Placeholders until the glyph text lands.
void DrawAnkText(std::uint16_t, std::uint16_t, platform::Chars, std::uint16_t, std::uint16_t,
                 std::uint16_t) {}
void DrawText(std::uint16_t, std::uint16_t, platform::Chars, std::uint16_t, std::uint16_t,
              std::uint16_t) {}

}  // namespace graphxy
