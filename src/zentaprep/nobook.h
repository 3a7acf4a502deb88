// The refusal of a build that reads no workbooks of a kind.
#pragma once

#include <string>

#include "zentaprep/problem.h"

namespace zentaprep {

[[noreturn]] inline void NoWorkbooks(const std::string& what) {
  throw InputError{"", "",
                   what +
                       ": this build of zentaprep reads no workbooks of this kind; save the "
                       "sheet as CSV (UTF-8 or Shift-JIS) and give that"};
}

}  // namespace zentaprep
