// The standard output of this test process, caught in a file while alive.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/console/console.h"
#include "platform/runtime/runtime.h"

namespace testsupport {

class ConsoleCapture {
 public:
  // Text leaves as it does when redirected, unless `mode` says otherwise.
  // The standard error instead with `fd` 2.
  explicit ConsoleCapture(platform::TextMode mode = {}, int fd = 1) : fd_(fd) {
    platform::ConsoleFlush();
    platform::SetConsoleModes(mode, {});
    saved_ = dup(fd_);
    char name[] = "/tmp/zentavio-capture-XXXXXX";
    file_ = mkstemp(name);
    unlink(name);
    dup2(file_, fd_);
  }
  ~ConsoleCapture() { Text(); }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  // Everything written since the start (the capture ends here).
  const std::string& Text() {
    if (saved_ < 0) return text_;
    platform::ConsoleFlush();
    dup2(saved_, fd_);
    close(saved_);
    saved_ = -1;
    lseek(file_, 0, SEEK_SET);
    char buffer[4096];
    ssize_t n;
    while ((n = read(file_, buffer, sizeof buffer)) > 0)
      text_.append(buffer, static_cast<size_t>(n));
    close(file_);
    platform::SetConsoleModes({}, {});
    return text_;
  }

 private:
  int fd_ = 1;
  int saved_ = -1;
  int file_ = -1;
  std::string text_;
};

}  // namespace testsupport
