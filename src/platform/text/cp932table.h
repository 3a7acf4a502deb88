// Code page 932 (Shift-JIS as Windows has it), compiled in: the same in
// every build, also where the C library has no CP932. Written by
// tools/cp932table from the iconv of the machine that wrote it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

struct Cp932Pair {
  std::uint16_t code;  // one byte (80h-FFh) or lead byte * 256 + trail byte
  char32_t codePoint;
};

// Every character of code page 932 beyond ASCII, ascending by code.
extern const Cp932Pair kCp932ToUnicode[];
extern const std::size_t kCp932ToUnicodeSize;
// Every character beyond ASCII that code page 932 can hold (some of them
// one way only, as U+00A5 to 5Ch), ascending by code point.
extern const Cp932Pair kUnicodeToCp932[];
extern const std::size_t kUnicodeToCp932Size;

}  // namespace platform
