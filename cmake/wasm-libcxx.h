// Emscripten 3.1.6 ships libc++ 13, which lacks C++20 pieces the project
// uses: std::bit_cast, and std::to_chars and std::from_chars for doubles. Included before every source of the WebAssembly builds
// (the node build of the programs and the page).
#pragma once

#if defined(__cplusplus)
#include <version>
#endif
#if defined(__cplusplus) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The shortest round trip, as printf writes it with the smallest precision
// that reads back as `value` (general: fixed unless scientific is shorter).
inline int __shortest(char* out, size_t size, const char* conversion, double value) {
  int n = 0;
  for (int precision = 0; precision <= 1100; ++precision) {
    n = snprintf(out, size, conversion, precision, value);
    if (n < 0 || static_cast<size_t>(n) >= size || strtod(out, nullptr) == value) break;
  }
  return n;
}

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
  static char fixed[1500], scientific[40];
  const char* out = fixed;
  int n = 0;
  if (value != value || value - value != 0) {
    n = snprintf(fixed, sizeof fixed, "%g", value);
  } else {
    const int f = format == chars_format::scientific ? -1 : __shortest(fixed, sizeof fixed, "%.*f", value);
    const int e = format == chars_format::fixed ? -1 : __shortest(scientific, sizeof scientific, "%.*e", value);
    n = f;
    if (f < 0 || (e >= 0 && e < f)) {
      out = scientific;
      n = e;
    }
  }
  if (n < 0 || n > last - first) return {last, errc::value_too_large};
  memcpy(first, out, static_cast<size_t>(n));
  return {first + n, errc{}};
}

inline to_chars_result to_chars(char* first, char* last, double value) {
  return to_chars(first, last, value, chars_format::general);
}

// musl's strtod rounds to nearest, as from_chars does; from_chars takes
// no blanks, no '+' and no hexadecimal prefix.
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  const char* p = first;
  if (p < last && *p == '-') ++p;
  if (p == last || !((*p >= '0' && *p <= '9') || *p == '.' || *p == 'i' || *p == 'I' || *p == 'n' ||
                     *p == 'N') ||
      (p + 1 < last && p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))) {
    return {first, errc::invalid_argument};
  }
  char text[400];
  const size_t n = static_cast<size_t>(last - first) < sizeof text - 1 ? static_cast<size_t>(last - first)
                                                                        : sizeof text - 1;
  memcpy(text, first, n);
  text[n] = 0;
  char* end = nullptr;
  const double v = strtod(text, &end);
  if (end == text) return {first, errc::invalid_argument};
  value = v;
  return {first + (end - text), errc{}};
}

}  // namespace std
#endif
