// Shift-JIS expectations written in UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace testsupport {

// The Shift-JIS (code page 932) bytes of a UTF-8 text.
std::string Sjis(std::string_view utf8);
inline std::string Sjis(std::u8string_view utf8) {
  return Sjis(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}

}  // namespace testsupport
