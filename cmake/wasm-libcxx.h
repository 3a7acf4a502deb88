// Emscripten 3.1.6 ships libc++ 13, which lacks two C++20 pieces the
// project uses: std::bit_cast and std::to_chars for doubles with a format
// and a precision. Included before every source of the WebAssembly builds
// (the node build of the programs and the page).
#pragma once

#if defined(__cplusplus)
#include <version>
#endif
#if defined(__cplusplus) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include <bit>
#include <charconv>
#include <cstdio>
#include <type_traits>

namespace std {

template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

// musl's printf gives the exact decimal expansion rounded to nearest, ties
// to even, as to_chars does; WebAssembly has no other rounding mode.
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
  const char* conversion = format == chars_format::scientific ? "%.*e"
                           : format == chars_format::fixed    ? "%.*f"
                                                              : "%.*g";
  const int n = snprintf(first, static_cast<size_t>(last - first), conversion, precision, value);
  if (n < 0 || n >= last - first) return {last, errc::value_too_large};
  return {first + n, errc{}};
}

}  // namespace std
#endif
