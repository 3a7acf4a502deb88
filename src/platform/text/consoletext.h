// The host's text: the locale's character set, and Shift-JIS text made
// safe (and readable) on its way to a terminal or a file.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Is the locale's character set (LC_CTYPE from the environment) UTF-8?
// Found once.
bool LocaleIsUtf8();

// A text in the locale's character set as Shift-JIS: from a UTF-8 locale
// converted, a character with no Shift-JIS form (or a broken sequence)
// becoming '?'; from any other locale the bytes as they are.
std::string LocaleTextToSjis(std::string_view text);

// How console text leaves on one handle.
struct TextMode {
  bool terminal = false;  // control bytes other than CR and LF are shown as '?'
  bool utf8 = false;      // Shift-JIS converted to UTF-8
};

// The mode of a handle: a terminal or not, and UTF-8 by ZENTAVIO_ENCODING
// (sjis, utf8, auto) or, for auto, when it is a terminal in a UTF-8 locale.
TextMode DetectTextMode(int fd);
// Is this a value of ZENTAVIO_ENCODING (sjis, utf8, auto, or empty for auto)?
bool EncodingSettingKnown(const char* value);

// Shift-JIS text on its way out in `mode`. `lead` carries a lead byte that
// ended one piece of text into the next (0 when none).
struct TextEncoder {
  TextMode mode;
  unsigned char lead = 0;
};
void EncodeText(TextEncoder& encoder, std::string_view sjis, std::string& out);
// A lead byte still held at the end shows as '?'.
void FinishText(TextEncoder& encoder, std::string& out);

// Is this a Shift-JIS lead byte (81h-9Fh, E0h-FCh)?
inline bool IsSjisLead(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

}  // namespace platform
