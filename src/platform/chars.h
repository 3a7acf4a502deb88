// Character arrays: fixed-capacity Shift-JIS bytes. A text shorter than its
// array ends with a NUL; a text that fills its array has none.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace platform {

using Chars = std::span<const char>;
using CharsOut = std::span<char>;

inline std::size_t TextLength(Chars text) {
  std::size_t n = 0;
  while (n < text.size() && text[n] != '\0') ++n;
  return n;
}

inline std::string_view TextView(Chars text) {
  return {text.data(), TextLength(text)};
}

}  // namespace platform
