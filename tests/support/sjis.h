// Shift-JIS expectations written in UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace testsupport {

// The Shift-JIS (code page 932) bytes of a UTF-8 text.
std::string Sjis(std::string_view utf8);

}  // namespace testsupport
