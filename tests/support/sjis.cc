/*
 * Converts UTF-8 text to code page 932 with iconv, throwing when the converter is absent or the
 * text cannot be converted.
 */
#include "support/sjis.h"

#include <iconv.h>

#include <stdexcept>

#include "platform/runtime/runtime.h"

namespace testsupport {

std::string Sjis(std::string_view utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no CP932 converter");
  // A character takes at most two bytes in the result and at least one in UTF-8, so this is
  // enough.
  std::string in(utf8), out(in.size() * 2 + 8, '\0');
  char* ip = in.data();
  char* op = out.data();
  size_t il = in.size(), ol = out.size();
  size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) throw std::runtime_error("text has no Shift-JIS form");
  // `ol` is the space left over: a 3-byte kana gets a 14-byte buffer, leaves 12 and yields 2
  // bytes.
  out.resize(out.size() - ol);
  return out;
}

}  // namespace testsupport
