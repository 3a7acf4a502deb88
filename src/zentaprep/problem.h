// What stops zentaprep: told in one line, naming the row and its text.
#pragma once

#include <string>

namespace zentaprep {

struct InputError {
  int row = 0;       // 0: no row in particular
  std::string text;  // the text of that row or cell, UTF-8
  std::string what;
};

}  // namespace zentaprep
