#include "platform/text/consoletext.h"

#include <cstdlib>
#include <cstring>

#include "platform/text/hosttext.h"

namespace platform {
namespace {

struct ConsoleTextState {
  int localeUtf8 = -1;  // not yet known
};
ConsoleTextState consoleText;

bool IsSjisTrail(unsigned char c) {
  return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// Length of the UTF-8 sequence at p, or 0 when it is broken.
size_t Utf8Length(std::string_view s, size_t p) {
  unsigned char c = static_cast<unsigned char>(s[p]);
  size_t n = c < 0x80                 ? 1
             : c >= 0xC2 && c <= 0xDF ? 2
             : c >= 0xE0 && c <= 0xEF ? 3
             : c >= 0xF0 && c <= 0xF4 ? 4
                                      : 0;
  if (n == 0 || p + n > s.size()) return 0;
  for (size_t i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(s[p + i]) & 0xC0) != 0x80) return 0;
  return n;
}

void PutHalfWidthKana(unsigned char c, std::string& out) {
  unsigned code = 0xFF61 + (c - 0xA1u);  // U+FF61 to U+FF9F
  out.push_back(static_cast<char>(0xE0 | (code >> 12)));
  out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
  out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
}

// A single byte (not a lead byte) of the text.
void PutSingle(const TextMode& mode, unsigned char c, std::string& out) {
  if (c < 0x20 || c == 0x7F) {
    out.push_back(mode.terminal && c != '\r' && c != '\n' ? '?' : static_cast<char>(c));
  } else if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c >= 0xA1 && c <= 0xDF) {
    if (mode.utf8)
      PutHalfWidthKana(c, out);
    else
      out.push_back(static_cast<char>(c));
  } else {
    // On a terminal, a byte of no character can be a C1 control (9Bh is CSI).
    out.push_back('?');  // 80h, A0h, FDh-FFh: nothing in code page 932
  }
}

}  // namespace

bool LocaleIsUtf8() {
  if (consoleText.localeUtf8 < 0) consoleText.localeUtf8 = HostLocaleIsUtf8() ? 1 : 0;
  return consoleText.localeUtf8 == 1;
}

std::string LocaleTextToSjis(std::string_view text) {
  if (!LocaleIsUtf8()) return std::string(text);
  std::string out;
  size_t p = 0;
  while (p < text.size()) {
    size_t n = Utf8Length(text, p);
    if (n == 1) {
      out.push_back(text[p]);
    } else if (n == 0 || !HostUtf8ToSjis(text.substr(p, n), out)) {
      out.push_back('?');
      if (n == 0) n = 1;
    }
    p += n;
  }
  return out;
}

TextMode DetectTextMode(int fd) {
  TextMode mode;
  mode.terminal = HostIsTerminal(fd);
  const char* encoding = std::getenv("ZENTAVIO_ENCODING");
  if (encoding && std::strcmp(encoding, "sjis") == 0)
    mode.utf8 = false;
  else if (encoding && std::strcmp(encoding, "utf8") == 0)
    mode.utf8 = true;
  else
    mode.utf8 = mode.terminal && LocaleIsUtf8();
  return mode;
}

bool EncodingSettingKnown(const char* value) {
  return !*value || std::strcmp(value, "sjis") == 0 || std::strcmp(value, "utf8") == 0 ||
         std::strcmp(value, "auto") == 0;
}

namespace {

// Out of line, so that the pass-through below saves no registers for it.
[[gnu::noinline]] void EncodeForTerminal(TextEncoder& encoder, std::string_view sjis,
                                         std::string& out) {
  const TextMode& mode = encoder.mode;
  for (char ch : sjis) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (encoder.lead != 0) {
      unsigned char lead = encoder.lead;
      encoder.lead = 0;
      if (IsSjisTrail(c)) {
        const char pair[2] = {static_cast<char>(lead), ch};
        if (!mode.utf8)
          out.append(pair, 2);
        else if (!HostSjisToUtf8(std::string_view(pair, 2), out))
          out.push_back('?');
        continue;
      }
      out.push_back('?');  // a lead byte that lost its trail byte
    }
    if (IsSjisLead(c))
      encoder.lead = c;
    else
      PutSingle(mode, c, out);
  }
}

}  // namespace

void EncodeText(TextEncoder& encoder, std::string_view sjis, std::string& out) {
  if (!encoder.mode.terminal && !encoder.mode.utf8) {
    out.append(sjis);
    return;
  }
  EncodeForTerminal(encoder, sjis, out);
}

void FinishText(TextEncoder& encoder, std::string& out) {
  if (encoder.lead != 0) out.push_back('?');
  encoder.lead = 0;
}

}  // namespace platform
