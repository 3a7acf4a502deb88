/*
 * Converts text between UTF-8, UTF-16 and Shift-JIS one character at a time, with Unicode code
 * points as the step between. Utf8SequenceLength decides what is well formed, and Utf8CodePoint
 * relies on its answer because it checks nothing itself. Characters beyond ASCII go through two
 * sorted tables, one for each direction. The way to Shift-JIS replaces what it cannot convert and
 * notes where, while the way back gives up at the first bad code.
 */
#include "platform/text/encoding.h"

#include <algorithm>
#include <cstdint>

#include "platform/text/cp932table.h"

namespace platform {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr std::uint16_t kGeta = 0x81AC;

// Bytes 0xA0 to 0xDF lie between the two ranges and count as one-byte codes, so 0xB1 is looked up
// by itself.
bool IsSjisLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

bool IsSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

// The Shift-JIS code of a character beyond ASCII, or 0 when there is none.
std::uint16_t SjisCode(char32_t codePoint) {
  const Cp932Pair* end = kUnicodeToCp932 + kUnicodeToCp932Size;
  // The binary search needs kUnicodeToCp932 in ascending order of code point; the table in
  // CodePointOf must be ordered by code instead.
  const Cp932Pair* p =
      std::lower_bound(kUnicodeToCp932, end, codePoint,
                       [](const Cp932Pair& pair, char32_t cp) { return pair.codePoint < cp; });
  return p != end && p->codePoint == codePoint ? p->code : 0;
}

// The character of a Shift-JIS code beyond ASCII, or 0 when there is none.
char32_t CodePointOf(std::uint16_t code) {
  const Cp932Pair* end = kCp932ToUnicode + kCp932ToUnicodeSize;
  const Cp932Pair* p =
      std::lower_bound(kCp932ToUnicode, end, code,
                       [](const Cp932Pair& pair, std::uint16_t c) { return pair.code < c; });
  return p != end && p->code == code ? p->codePoint : 0;
}

void PutCode(std::uint16_t code, std::string& out) {
  if (code > 0xFF) out.push_back(static_cast<char>(code >> 8));
  out.push_back(static_cast<char>(code & 0xFF));
}

void PutGeta(char32_t codePoint, SjisText& result) {
  // The offset is taken before the mark is appended, so that it points at the mark's first byte.
  result.replaced.push_back({result.text.size(), codePoint});
  PutCode(kGeta, result.text);
}

}  // namespace

std::optional<ByteOrderMark> FindByteOrderMark(std::string_view head) {
  if (head.starts_with("\xEF\xBB\xBF")) return ByteOrderMark{FileEncoding::kUtf8, 3};
  if (head.starts_with("\xFF\xFE")) return ByteOrderMark{FileEncoding::kUtf16Le, 2};
  if (head.starts_with("\xFE\xFF")) return ByteOrderMark{FileEncoding::kUtf16Be, 2};
  return std::nullopt;
}

// `at` must lie inside the text: the first byte is read before any test of the bounds.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char c = byte(0);
  // C0 and C1 could only begin overlong forms, and F5 and up only values past U+10FFFF, so they
  // give 0, as do the continuation bytes 80 to BF.
  const std::size_t n = c < 0x80                 ? 1
                        : c >= 0xC2 && c <= 0xDF ? 2
                        : c >= 0xE0 && c <= 0xEF ? 3
                        : c >= 0xF0 && c <= 0xF4 ? 4
                                                 : 0;
  if (n == 0 || at + n > text.size()) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  // Overlong forms, surrogates and code points past U+10FFFF.
  if (n == 3 && c == 0xE0 && byte(1) < 0xA0) return 0;
  // ED A0 80 would decode to U+D800, the first surrogate.
  if (n == 3 && c == 0xED && byte(1) >= 0xA0) return 0;
  if (n == 4 && c == 0xF0 && byte(1) < 0x90) return 0;
  if (n == 4 && c == 0xF4 && byte(1) >= 0x90) return 0;
  return n;
}

char32_t Utf8CodePoint(std::string_view text, std::size_t at, std::size_t length) {
  const unsigned char c = static_cast<unsigned char>(text[at]);
  if (length == 1) return c;
  // The shift leaves the payload bits of the first byte: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes.
  // E3 81 82 starts as 3, becomes 0xC1 and ends as U+3042.
  char32_t cp = c & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    cp = (cp << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  }
  return cp;
}

void AppendUtf8(char32_t cp, std::string& out) {
  // Values with no UTF-8 form are swapped first, so what is appended is well formed for any
  // argument.
  if (cp > 0x10FFFF || IsSurrogate(cp)) cp = kReplacementCharacter;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool IsUtf8(std::string_view text, bool* multiByte) {
  bool beyondAscii = false;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t n = Utf8SequenceLength(text, at);
    if (n == 0) return false;
    beyondAscii = beyondAscii || n > 1;
    at += n;
  }
  // Written only on success; a caller that gets false finds its variable as it was. Empty text is
  // UTF-8 without multi-byte characters.
  if (multiByte) *multiByte = beyondAscii;
  return true;
}

void DecodeUtf16(Utf16Decoder& decoder, char16_t unit, std::string& out) {
  if (decoder.high != 0) {
    const char16_t high = decoder.high;
    decoder.high = 0;
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      // Each half carries ten bits: D83D gives 0x3D, shifted to 0xF400, and DE00 gives 0x200, so
      // the sum with 0x10000 is U+1F600.
      AppendUtf8(0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (unit - 0xDC00), out);
      return;
    }
    // The waiting half is lost, but the present unit is still handled below: D83D followed by 0041
    // yields U+FFFD and then "A".
    decoder.broken = true;
    AppendUtf8(kReplacementCharacter, out);
  }
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    decoder.high = unit;
  } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
    decoder.broken = true;
    AppendUtf8(kReplacementCharacter, out);
  } else {
    AppendUtf8(unit, out);
  }
}

void FinishUtf16(Utf16Decoder& decoder, std::string& out) {
  if (decoder.high == 0) return;
  decoder.high = 0;
  decoder.broken = true;
  AppendUtf8(kReplacementCharacter, out);
}

SjisText Utf8ToSjis(std::string_view utf8) {
  SjisText result;
  std::size_t at = 0;
  while (at < utf8.size()) {
    const std::size_t n = Utf8SequenceLength(utf8, at);
    if (n == 1) {
      result.text.push_back(utf8[at]);
    } else if (n == 0) {
      PutGeta(kReplacementCharacter, result);
    } else if (const std::uint16_t code = SjisCode(Utf8CodePoint(utf8, at, n))) {
      PutCode(code, result.text);
    } else {
      PutGeta(Utf8CodePoint(utf8, at, n), result);
    }
    // After a bad byte the reading resumes at the very next one, so a character cut off as E3 81
    // leaves two marks.
    at += n == 0 ? 1 : n;
  }
  return result;
}

std::optional<std::string> SjisToUtf8(std::string_view sjis, std::size_t* badAt) {
  std::string out;
  std::size_t at = 0;
  while (at < sjis.size()) {
    const unsigned char c = static_cast<unsigned char>(sjis[at]);
    const std::size_t n = IsSjisLeadByte(c) ? 2 : 1;
    // A pair cut off at the end must not be read past the text; `c` only fills the place there,
    // and the test below rejects it.
    const char32_t cp =
        c < 0x80 || at + n > sjis.size()
            ? c
            : CodePointOf(static_cast<std::uint16_t>(
                  n == 1 ? c : (c << 8) | static_cast<unsigned char>(sjis[at + 1])));
    // ASCII is exempt from the zero test, so a NUL byte passes through as a character.
    if (c >= 0x80 && (at + n > sjis.size() || cp == 0)) {
      if (badAt) *badAt = at;
      return std::nullopt;
    }
    AppendUtf8(cp, out);
    at += n;
  }
  return out;
}

std::string CodePointName(char32_t codePoint) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string digits;
  // Goes on until the value is used up and four digits stand: 0x41 gives U+0041, while 0x1F600
  // takes five.
  for (char32_t v = codePoint; v != 0 || digits.size() < 4; v >>= 4) {
    digits.insert(digits.begin(), kHex[v & 0xF]);
  }
  return "U+" + digits;
}

}  // namespace platform
