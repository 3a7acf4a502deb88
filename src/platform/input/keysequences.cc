#include "platform/input/keysequences.h"

#include <cstddef>
#include <string_view>

namespace platform {
namespace {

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
