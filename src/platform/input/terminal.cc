#include "platform/input/terminal.h"

#include <iconv.h>
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/runtime/runtime.h"

namespace platform {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

struct TerminalState {
  int localeUtf8 = -1;  // not yet known
  iconv_t toUtf8 = kNoConverter;
  iconv_t toSjis = kNoConverter;
  bool toUtf8Tried = false;
  bool toSjisTried = false;
};
TerminalState terminal;

// One character through iconv; false when it has no form on the other side.
bool ConvertOne(iconv_t cd, std::string_view in, std::string& out) {
  if (cd == kNoConverter) return false;
  char buffer[16];
  char* ip = const_cast<char*>(in.data());
  size_t il = in.size();
  char* op = buffer;
  size_t ol = sizeof buffer;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0) return false;
  out.append(buffer, static_cast<size_t>(op - buffer));
  return true;
}

iconv_t ToUtf8() {
  if (!terminal.toUtf8Tried) {
    terminal.toUtf8Tried = true;
    terminal.toUtf8 = iconv_open("UTF-8", "CP932");
  }
  return terminal.toUtf8;
}

iconv_t ToSjis() {
  if (!terminal.toSjisTried) {
    terminal.toSjisTried = true;
    terminal.toSjis = iconv_open("CP932", "UTF-8");
  }
  return terminal.toSjis;
}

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
  } else if (c < 0x80 || !mode.utf8) {
    out.push_back(static_cast<char>(c));
  } else if (c >= 0xA1 && c <= 0xDF) {
    PutHalfWidthKana(c, out);
  } else {
    out.push_back('?');  // 80h, A0h, FDh-FFh: nothing in code page 932
  }
}

// The keys that end in a letter, the same after ESC O and after ESC [
// (where xterm sends modified F1 to F4 as ESC [ 1 ; m P).
bool LetterKey(unsigned char final, unsigned char& scan) {
  switch (final) {
    case 'A':
      scan = 0x48;
      return true;
    case 'B':
      scan = 0x50;
      return true;
    case 'C':
      scan = 0x4D;
      return true;
    case 'D':
      scan = 0x4B;
      return true;
    case 'H':
      scan = 0x47;
      return true;
    case 'F':
      scan = 0x4F;
      return true;
    case 'P':
      scan = 0x3B;
      return true;
    case 'Q':
      scan = 0x3C;
      return true;
    case 'R':
      scan = 0x3D;
      return true;
    case 'S':
      scan = 0x3E;
      return true;
    default:
      return false;
  }
}

// Keys of the complete escape sequence ESC [ params final.
bool CsiKey(std::string_view params, unsigned char final, unsigned char& scan) {
  if (final != '~') return LetterKey(final, scan);
  int number = 0;
  for (char c : params) {
    if (c < '0' || c > '9') break;
    number = number * 10 + (c - '0');
    if (number > 99) return false;
  }
  static const unsigned char kTilde[] = {
      0,    0x47, 0x52, 0x53, 0x4F, 0x49, 0x51, 0x47, 0x4F, 0,    0,     // 0-10
      0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0,    0x40, 0x41, 0x42, 0x43, 0x44,  // 11-21
  };
  if (number >= static_cast<int>(sizeof kTilde) || kTilde[number] == 0) return false;
  scan = kTilde[number];
  return true;
}

constexpr size_t kLongestSequence = 32;
// The terminal's answers to the program's questions (query.h) can be longer:
// the device attributes list every feature.
constexpr size_t kLongestAnswer = 256;

// ESC _ G ... ESC \: the kitty graphics answer.
size_t GraphicsAnswer(std::string_view s, bool complete) {
  size_t end = s.find("\x1b\\", 3);
  if (end != std::string_view::npos) return end + 2 <= kLongestAnswer ? end + 2 : 0;
  if (s.size() >= kLongestAnswer) return 0;
  return complete ? s.size() : std::string_view::npos;  // cut off for good: dropped all the same
}

// Decodes the escape sequence at the start of `s` (s[0] is ESC). Returns the
// bytes it takes, or 0 when more bytes are needed to tell.
size_t DecodeEscape(std::string_view s, bool complete, std::vector<unsigned char>& keys) {
  auto esc = [&] {
    keys.push_back(0x1B);
    return size_t{1};  // the bytes after it are keys of their own
  };
  auto extended = [&](unsigned char scan) {
    keys.push_back(0);
    keys.push_back(scan);
  };
  if (s.size() < 2) return complete ? esc() : 0;
  unsigned char introducer = static_cast<unsigned char>(s[1]);
  if (introducer == 'O') {
    if (s.size() < 3) return complete ? esc() : 0;
    unsigned char scan;
    if (LetterKey(static_cast<unsigned char>(s[2]), scan))
      extended(scan);
    else
      keys.push_back(0x1B);
    return 3;
  }
  if (introducer == '_') {
    if (s.size() < 3) return complete ? esc() : 0;
    size_t n = s[2] == 'G' ? GraphicsAnswer(s, complete) : 0;
    if (n == std::string_view::npos) return 0;
    return n > 0 ? n : esc();
  }
  if (introducer != '[') return esc();
  // The Linux console's F1 to F5: ESC [ [ A to E.
  if (s.size() >= 3 && s[2] == '[') {
    if (s.size() < 4) return complete ? esc() : 0;
    unsigned char f = static_cast<unsigned char>(s[3]);
    if (f >= 'A' && f <= 'E')
      extended(static_cast<unsigned char>(0x3B + (f - 'A')));
    else
      keys.push_back(0x1B);
    return 4;
  }
  // ESC [ ? ... c (the device attributes), ESC [ ? 2 ; ... S (the largest
  // sixel image) and ESC [ 4 ; h ; w t (the size in pixels) answer the
  // program's questions, however late: no key sends them.
  const bool answer = s.size() >= 3 && s[2] == '?';
  const size_t longest = answer ? kLongestAnswer : kLongestSequence;
  size_t i = 2;
  while (i < s.size() && i < longest) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x40 && c <= 0x7E) {
      if (answer || c == 't') return i + 1;
      unsigned char scan;
      if (CsiKey(s.substr(2, i - 2), c, scan))
        extended(scan);
      else
        keys.push_back(0x1B);  // a key of no PC code: still a key
      return i + 1;
    }
    if (c < 0x20 || c > 0x3F) return esc();  // not a sequence after all
    ++i;
  }
  if (i >= longest) return esc();
  if (!complete) return 0;
  return answer ? s.size() : esc();
}

}  // namespace

bool LocaleIsUtf8() {
  if (terminal.localeUtf8 < 0) {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    std::string saved = current ? current : "C";
    bool utf8 = false;
    if (std::setlocale(LC_CTYPE, "")) {
      const char* codeset = nl_langinfo(CODESET);
      utf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
    }
    std::setlocale(LC_CTYPE, saved.c_str());  // the process keeps its locale
    terminal.localeUtf8 = utf8 ? 1 : 0;
  }
  return terminal.localeUtf8 == 1;
}

std::string LocaleTextToSjis(std::string_view text) {
  if (!LocaleIsUtf8()) return std::string(text);
  std::string out;
  size_t p = 0;
  while (p < text.size()) {
    size_t n = Utf8Length(text, p);
    if (n == 1) {
      out.push_back(text[p]);
    } else if (n == 0 || !ConvertOne(ToSjis(), text.substr(p, n), out)) {
      out.push_back('?');
      if (n == 0) n = 1;
    }
    p += n;
  }
  return out;
}

TextMode DetectTextMode(int fd) {
  TextMode mode;
  mode.terminal = isatty(fd) == 1;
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
  if (!mode.utf8) {
    for (char c : sjis) PutSingle(mode, static_cast<unsigned char>(c), out);
    return;
  }
  for (char ch : sjis) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (encoder.lead != 0) {
      unsigned char lead = encoder.lead;
      encoder.lead = 0;
      if (IsSjisTrail(c)) {
        const char pair[2] = {static_cast<char>(lead), ch};
        if (!ConvertOne(ToUtf8(), std::string_view(pair, 2), out)) out.push_back('?');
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

bool TerminalAnswerUnderway(std::string_view bytes) {
  return bytes.starts_with("\x1b[?") || bytes.starts_with("\x1b_G");
}

void DecodeTerminalKeys(std::string& bytes, bool complete, std::vector<unsigned char>& keys) {
  size_t p = 0;
  while (p < bytes.size()) {
    unsigned char c = static_cast<unsigned char>(bytes[p]);
    if (c != 0x1B) {
      keys.push_back(c == 0x7F ? 0x08 : c);
      ++p;
      continue;
    }
    size_t n = DecodeEscape(std::string_view(bytes).substr(p), complete, keys);
    if (n == 0) break;  // wait for the rest of the sequence
    p += n;
  }
  bytes.erase(0, p);
}

}  // namespace platform
