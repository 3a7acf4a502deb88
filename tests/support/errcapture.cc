/*
 * Points descriptor 2 at an unlinked temporary file, then has Text() restore it, rewind the file
 * and return its contents; Text() closes both descriptors, so call it once.
 */
#include "support/errcapture.h"

#include <stdlib.h>
#include <unistd.h>

namespace testsupport {

ErrCapture::ErrCapture() {
  saved_ = dup(2);
  char name[] = "/tmp/zentavio-err-XXXXXX";
  file_ = mkstemp(name);
  unlink(name);
  dup2(file_, 2);
}

std::string ErrCapture::Text() {
  dup2(saved_, 2);
  close(saved_);
  lseek(file_, 0, SEEK_SET);
  std::string text;
  char buffer[256];
  ssize_t n;
  while ((n = read(file_, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  close(file_);
  return text;
}

}  // namespace testsupport
