/*
 * Repeats write until all bytes are taken, going on after partial writes, signals and a full
 * non-blocking handle.
 */
#include "platform/console/handles.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool WriteHandle(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno == EAGAIN) {  // a handle left non-blocking by another program
      pollfd ready = {fd, POLLOUT, 0};
      poll(&ready, 1, -1);
      continue;
    }
    if (w <= 0) {
      // A zero result sets no errno, so callers get EIO.
      if (w == 0) errno = EIO;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

}  // namespace platform
