/*
 * Both operations build the whole result in a temporary string, then copy as much as fits into
 * dst.
 */
#include "graphxy/strings.h"

#include <algorithm>
#include <string>

namespace graphxy {

void Assign(platform::CharsOut dst, platform::Chars src) {
  // Through a copy: the two may overlap.
  const std::string text(platform::TextView(src));
  const std::size_t n = std::min(text.size(), dst.size());
  std::copy_n(text.begin(), n, dst.begin());
  if (n < dst.size()) dst[n] = '\0';
}

void Concat(platform::CharsOut dst, platform::Chars first, platform::Chars second) {
  std::string joined(platform::TextView(first));
  joined += platform::TextView(second);
  const std::size_t n = std::min(joined.size(), dst.size());
  std::copy_n(joined.begin(), n, dst.begin());
  // With a capacity of 4, "abc" and "de" leave "abcd" and no NUL.
  if (n < dst.size()) dst[n] = '\0';
}

}  // namespace graphxy
