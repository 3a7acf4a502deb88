// The input's bytes as UTF-8 text: UTF-8 (with or without a byte-order
// mark), UTF-16 with a mark, or Shift-JIS.
#pragma once

#include <string>
#include <string_view>

namespace zentaprep {

struct DecodedInput {
  std::string text;      // UTF-8, without the mark
  std::string encoding;  // as the comment names it
};

// Throws InputError naming the line of the first byte that is none of them.
DecodedInput DecodeInput(std::string_view bytes);

}  // namespace zentaprep
