/*
 * Turns UTF-8 text into code page 932 bytes by way of UTF-16, and throws when the input is
 * malformed or holds a character that the code page lacks.
 */
#include <windows.h>

#include <stdexcept>

#include "support/sjis.h"

namespace testsupport {

std::string Sjis(std::string_view utf8) {
  // MultiByteToWideChar fails on a length of zero, so empty text returns before it could be
  // reported as malformed.
  if (utf8.empty()) return "";
  const int size = static_cast<int>(utf8.size());
  int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (units <= 0) throw std::runtime_error("text is not UTF-8");
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), units);
  BOOL lost = FALSE;
  int n = WideCharToMultiByte(932, 0, wide.data(), units, nullptr, 0, nullptr, &lost);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(932, 0, wide.data(), units, out.data(), n, nullptr, &lost);
  if (lost) throw std::runtime_error("text has no Shift-JIS form");
  return out;
}

}  // namespace testsupport
