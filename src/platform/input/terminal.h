// What the host's terminal needs: the locale's character set, Shift-JIS
// text made safe (and readable) for a terminal, and the keys a terminal
// sends as byte sequences.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

// The keys of bytes a terminal sent. An arrow, function or editing key
// (ESC [ A, ESC O P, ESC [ 5 ~ ...) becomes 0 and its PC scan code; other
// bytes are keys of their own (DEL as backspace 08h). `complete` says that
// no more bytes follow: an escape sequence cut off at the end is then an
// Esc key and the bytes after it. Without it, a cut-off sequence at the end
// stays in `bytes` for more to come; the decoded bytes are removed.
// The terminal's answers to the program's own questions (device attributes,
// size in pixels, the largest sixel image, the kitty graphics answer) are no
// keys: they are dropped whenever they come, whole or cut off.
void DecodeTerminalKeys(std::string& bytes, bool complete, std::vector<unsigned char>& keys);
// Do the bytes DecodeTerminalKeys left start such an answer? Its rest may
// take longer to come than a key's.
bool TerminalAnswerUnderway(std::string_view bytes);

}  // namespace platform
