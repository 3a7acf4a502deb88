// Text as people save it (UTF-8, UTF-16 with a byte-order mark) and the
// Shift-JIS (code page 932) the system works in.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class FileEncoding { kSjis, kUtf8, kUtf16Le, kUtf16Be };

struct ByteOrderMark {
  FileEncoding encoding;
  std::size_t length;  // bytes of the mark
};

// The UTF-8 or UTF-16 byte-order mark that `head` starts with, if any.
std::optional<ByteOrderMark> FindByteOrderMark(std::string_view head);

// Bytes of the well-formed UTF-8 sequence at `at` (1 to 4), or 0 when the
// bytes there are not one (broken, overlong, a surrogate, cut off).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);
// The code point of the well-formed sequence of `length` bytes at `at`.
char32_t Utf8CodePoint(std::string_view text, std::size_t at, std::size_t length);
void AppendUtf8(char32_t codePoint, std::string& out);

// Is the whole text well-formed UTF-8? `multiByte`, when given, tells
// whether it holds a character beyond ASCII.
bool IsUtf8(std::string_view text, bool* multiByte = nullptr);

// UTF-16 code units to UTF-8, one unit at a time. A surrogate without its
// partner becomes U+FFFD and marks the decoder broken.
struct Utf16Decoder {
  char16_t high = 0;  // a high surrogate waiting for its low one
  bool broken = false;
};
void DecodeUtf16(Utf16Decoder& decoder, char16_t unit, std::string& out);
// The end of the units: a waiting high surrogate becomes U+FFFD.
void FinishUtf16(Utf16Decoder& decoder, std::string& out);

// The code unit of two bytes in that order.
inline char16_t Utf16Unit(unsigned char first, unsigned char second, bool bigEndian) {
  return static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
}

// A character put in as the geta mark (81ACh), for want of a Shift-JIS form.
struct Replacement {
  std::size_t at;      // offset of the mark in the Shift-JIS text
  char32_t codePoint;  // the character, U+FFFD for bytes that were not UTF-8
};

struct SjisText {
  std::string text;
  std::vector<Replacement> replaced;
};

// UTF-8 as Shift-JIS; a character that code page 932 cannot hold, and each
// byte that is not UTF-8, becomes the geta mark.
SjisText Utf8ToSjis(std::string_view utf8);

// Shift-JIS as UTF-8. Nothing when the bytes are not code page 932; then
// `badAt`, when given, is the offset of the first byte that is not.
std::optional<std::string> SjisToUtf8(std::string_view sjis, std::size_t* badAt = nullptr);

// "U+1F600"
std::string CodePointName(char32_t codePoint);

}  // namespace platform
