#include "zentaprep/input.h"

#include <algorithm>

#include "platform/text/encoding.h"
#include "zentaprep/problem.h"

namespace zentaprep {
namespace {

int LineAt(std::string_view text, std::size_t at) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

// The line holding `at`, for the message.
std::string LineText(std::string_view text, std::size_t at) {
  const std::size_t start = text.rfind('\n', at == 0 ? 0 : at - 1);
  const std::size_t from = start == std::string_view::npos || at == 0 ? 0 : start + 1;
  const std::size_t end = text.find('\n', at);
  return std::string(text.substr(from, end == std::string_view::npos ? end : end - from));
}

[[noreturn]] void Undecodable(std::string_view text, std::size_t at, const std::string& what) {
  throw InputError{LineAt(text, at), LineText(text, at), what};
}

std::size_t FirstBadUtf8(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t n = platform::Utf8SequenceLength(text, at);
    if (n == 0) return at;
    at += n;
  }
  return at;
}

DecodedInput Utf16(std::string_view bytes, bool bigEndian) {
  platform::Utf16Decoder decoder;
  std::string out;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    platform::DecodeUtf16(decoder,
                          platform::Utf16Unit(static_cast<unsigned char>(bytes[i]),
                                              static_cast<unsigned char>(bytes[i + 1]), bigEndian),
                          out);
    if (decoder.broken) Undecodable(out, out.size() - 1, "not UTF-16: a lone surrogate");
  }
  platform::FinishUtf16(decoder, out);
  if (decoder.broken) Undecodable(out, out.size() - 1, "not UTF-16: a lone surrogate at the end");
  if (bytes.size() % 2 != 0) Undecodable(out, out.size(), "not UTF-16: an odd number of bytes");
  return {out, bigEndian ? "UTF-16BE" : "UTF-16LE"};
}

}  // namespace

DecodedInput DecodeInput(std::string_view bytes) {
  if (const auto mark = platform::FindByteOrderMark(bytes)) {
    const std::string_view rest = bytes.substr(mark->length);
    if (mark->encoding != platform::FileEncoding::kUtf8) {
      return Utf16(rest, mark->encoding == platform::FileEncoding::kUtf16Be);
    }
    const std::size_t bad = FirstBadUtf8(rest);
    if (bad < rest.size()) Undecodable(rest, bad, "not UTF-8, though it starts with its mark");
    return {std::string(rest), "UTF-8"};
  }
  if (bytes.find('\0') != std::string_view::npos) {
    Undecodable(bytes, bytes.find('\0'), "a zero byte: UTF-16 needs its byte-order mark");
  }
  if (platform::IsUtf8(bytes)) return {std::string(bytes), "UTF-8"};
  std::size_t bad = 0;
  if (auto text = platform::SjisToUtf8(bytes, &bad)) return {*text, "Shift-JIS"};
  // The line as far as it reads, with the bad byte shown.
  const std::size_t lineStart = bytes.rfind('\n', bad == 0 ? 0 : bad - 1);
  const std::size_t from = lineStart == std::string_view::npos || bad == 0 ? 0 : lineStart + 1;
  const auto before = platform::SjisToUtf8(bytes.substr(from, bad - from));
  static const char kHex[] = "0123456789ABCDEF";
  const unsigned char c = static_cast<unsigned char>(bytes[bad]);
  throw InputError{LineAt(bytes, bad),
                   before.value_or("") + "<" + kHex[c >> 4] + kHex[c & 15] + ">",
                   "neither UTF-8 nor Shift-JIS"};
}

}  // namespace zentaprep
