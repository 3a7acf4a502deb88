// The standard error of this process, caught in a file while a capture is
// alive.
#pragma once

#include <string>

namespace testsupport {

class ErrCapture {
 public:
  ErrCapture();
  // What was written since; the standard error is back as it was.
  std::string Text();

 private:
  int saved_, file_;
};

}  // namespace testsupport
