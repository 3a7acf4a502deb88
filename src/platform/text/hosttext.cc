/*
 * Reads the character set from the C library's locale and converts single characters with iconv.
 * Each direction opens its converter on first use and keeps it in hostText for later calls, and
 * ConvertOne does the conversion for both.
 */
#include "platform/text/hosttext.h"

#include <iconv.h>
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstring>

namespace platform {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

struct HostTextState {
  iconv_t toUtf8 = kNoConverter;
  iconv_t toSjis = kNoConverter;
  // Set before the opening is attempted, so that a missing converter is not looked for again at
  // every character.
  bool toUtf8Tried = false;
  bool toSjisTried = false;
};
HostTextState hostText;

// One character through iconv; false when it has no form on the other side.
bool ConvertOne(iconv_t cd, std::string_view in, std::string& out) {
  if (cd == kNoConverter) return false;
  char buffer[16];
  char* ip = const_cast<char*>(in.data());
  size_t il = in.size();
  char* op = buffer;
  size_t ol = sizeof buffer;
  // Returns the converter to its initial state, so nothing lingers from an earlier character that
  // failed.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // Leftover input counts as failure too, and `out` is touched only after success.
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0) return false;
  out.append(buffer, static_cast<size_t>(op - buffer));
  return true;
}

}  // namespace

bool HostLocaleIsUtf8() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  // A copy is needed because later setlocale calls may overwrite the returned string.
  std::string saved = current ? current : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "")) {
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  }
  std::setlocale(LC_CTYPE, saved.c_str());  // the process keeps its locale
  return utf8;
}

bool HostSjisToUtf8(std::string_view sjis, std::string& out) {
  if (!hostText.toUtf8Tried) {
    hostText.toUtf8Tried = true;
    hostText.toUtf8 = iconv_open("UTF-8", "CP932");
  }
  return ConvertOne(hostText.toUtf8, sjis, out);
}

bool HostUtf8ToSjis(std::string_view utf8, std::string& out) {
  if (!hostText.toSjisTried) {
    hostText.toSjisTried = true;
    hostText.toSjis = iconv_open("CP932", "UTF-8");
  }
  return ConvertOne(hostText.toSjis, utf8, out);
}

bool HostIsTerminal(int fd) {
  return isatty(fd) == 1;
}

}  // namespace platform
