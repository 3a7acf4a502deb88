// The input's bytes as UTF-8 text, decoded as they are read: UTF-8 (with
// or without a byte-order mark), UTF-16 with a mark, or Shift-JIS.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/text/encoding.h"

namespace zentaprep {

// Fills up to `size` bytes; how many, 0 at the end. Throws InputError when
// the input cannot be read.
using ByteReader = std::function<std::size_t(char* buffer, std::size_t size)>;

// A reader of the bytes of a string.
ByteReader ReaderOf(std::string_view bytes);

class TextInput {
 public:
  explicit TextInput(ByteReader read);
  // The next byte of the UTF-8 text, or -1 at the end. Throws InputError
  // naming the line of the first byte that is none of the encodings.
  int Get() {
    if (at_ == text_.size() && !Refill()) return -1;
    return static_cast<unsigned char>(text_[at_++]);
  }
  int Peek() {
    if (at_ == text_.size() && !Refill()) return -1;
    return static_cast<unsigned char>(text_[at_]);
  }
  // Up to `size` bytes of the text still to come, for a look ahead.
  std::string_view Ahead(std::size_t size);
  // As the data file's comment names it.
  std::string Encoding() const;

 private:
  bool Refill();
  void Decode(std::string_view raw, bool last);
  [[noreturn]] void Undecodable(const std::string& before, const std::string& shown,
                                const std::string& what) const;

  enum class Kind { kUndecided, kUtf8, kSjis, kUtf16Le, kUtf16Be };
  ByteReader read_;
  Kind kind_ = Kind::kUndecided;
  bool started_ = false, ended_ = false, bomUtf8_ = false;
  std::string pending_;  // raw bytes of a character cut at the chunk's end
  std::string text_;
  std::size_t at_ = 0;
  int lines_ = 0;         // line ends in the text decoded before text_
  std::string lastLine_;  // the start of the line that text_ continues
  platform::Utf16Decoder utf16_;
};

struct DecodedInput {
  std::string text;
  std::string encoding;
};

// The whole of `bytes` decoded.
DecodedInput DecodeInput(std::string_view bytes);

}  // namespace zentaprep
