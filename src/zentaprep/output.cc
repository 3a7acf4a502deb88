/*
 * Writes the bytes to a temporary file beside the target, fixes its permissions, syncs it and
 * renames it over the target, removing it when a step fails.
 */
#include "zentaprep/output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zentaprep {

std::string WriteWhole(const std::string& path, std::string_view bytes) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "."
                          : slash == 0               ? "/"
                                                     : path.substr(0, slash);
  std::string pattern = dir + "/.zentaprep-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) return std::strerror(errno);

  const auto fail = [&](int error) {
    close(fd);
    unlink(name.data());
    return std::string(std::strerror(error));
  };
  std::size_t done = 0;
  // write may take only part of the bytes, so the loop goes on from where it stopped.
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(n < 0 ? errno : EIO);
    done += static_cast<std::size_t>(n);
  }
  // The permissions a file made the ordinary way would have.
  const mode_t mask = umask(0);
  // umask can only be read by setting it, so the old mask is put back at once.
  umask(mask);
  // mkstemp makes the file private to its owner. Syncing before the rename keeps the new name from
  // appearing before its contents are on disk.
  if (fchmod(fd, 0666 & ~mask) != 0 || fsync(fd) != 0) return fail(errno);
  if (close(fd) != 0) {
    const int error = errno;
    unlink(name.data());
    return std::strerror(error);
  }
  if (std::rename(name.data(), path.c_str()) != 0) {
    const int error = errno;
    unlink(name.data());
    return std::strerror(error);
  }
  return "";
}

}  // namespace zentaprep
