#include "platform/files/replacefile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace platform {
namespace {

struct KeptFile {
  dev_t device;
  ino_t inode;
};

struct ReplaceFileState {
  // The temporary file's name while it exists, for the signal path.
  char pending[PATH_MAX + 16] = "";
  volatile sig_atomic_t hasPending = 0;
  KeptFile kept[4] = {};  // the files the run reads
  int keptCount = 0;
};
ReplaceFileState state;

bool WriteAll(int fd, std::string_view bytes, std::string& error) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? std::strerror(errno) : "nothing written";
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool WriteSpecial(const std::string& path, std::string_view bytes, std::string& error) {
  int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = errno == ENXIO ? "no process reads the FIFO" : std::strerror(errno);
    return false;
  }
  // Opened without blocking only so that a FIFO with no reader fails at once;
  // the writing itself may wait for the reader.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  bool ok = WriteAll(fd, bytes, error);
  if (close(fd) != 0 && ok) {
    error = std::strerror(errno);
    ok = false;
  }
  return ok;
}

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void ForgetPending() {
  state.hasPending = 0;
  state.pending[0] = '\0';
}

bool WriteRegular(const std::string& path, mode_t mode, std::string_view bytes,
                  std::string& error) {
  std::string name = path;
  std::size_t slash = name.rfind('/');
  name.insert(slash == std::string::npos ? 0 : slash + 1, ".");
  name += ".XXXXXX";
  if (name.size() >= sizeof state.pending) {
    error = std::strerror(ENAMETOOLONG);
    return false;
  }
  std::memcpy(state.pending, name.c_str(), name.size() + 1);
  int fd = mkostemp(state.pending, O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno) + std::string(" (in ") + DirectoryOf(path) + ")";
    ForgetPending();
    return false;
  }
  state.hasPending = 1;
  bool ok = fchmod(fd, mode) == 0 || (error = std::strerror(errno), false);
  // No fsync: renaming a completely written file already leaves the old or
  // the new file whatever happens to this process, and the file is output a
  // run makes again; an fsync per run cost more than all the drawing.
  ok = ok && WriteAll(fd, bytes, error);
  if (close(fd) != 0 && ok) {
    error = std::strerror(errno);
    ok = false;
  }
  ok = ok && (rename(state.pending, path.c_str()) == 0 || (error = std::strerror(errno), false));
  if (!ok) unlink(state.pending);
  ForgetPending();
  return ok;
}

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error) {
  std::string target = path;
  struct stat st;
  // What is no link is known from lstat alone; a link's target is looked at.
  bool known = lstat(path.c_str(), &st) == 0;
  if (known && S_ISLNK(st.st_mode)) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) {
      error = std::string("the symbolic link's target: ") + std::strerror(errno);
      return false;
    }
    target = resolved;
    std::free(resolved);
    known = false;
  }
  if (!known && stat(target.c_str(), &st) != 0) {
    if (errno != ENOENT) {
      error = std::strerror(errno);
      return false;
    }
    return WriteRegular(target, NewFileMode(), bytes, error);
  }
  if (S_ISDIR(st.st_mode)) {
    error = std::strerror(EISDIR);
    return false;
  }
  for (int i = 0; i < state.keptCount; ++i) {
    if (state.kept[i].device == st.st_dev && state.kept[i].inode == st.st_ino) {
      error = "it is the file being read";
      return false;
    }
  }
  if (!S_ISREG(st.st_mode)) return WriteSpecial(target, bytes, error);
  return WriteRegular(target, st.st_mode & 07777, bytes, error);
}

void KeepFromReplacing(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  if (state.keptCount < static_cast<int>(std::size(state.kept)))
    state.kept[state.keptCount++] = {st.st_dev, st.st_ino};
}

void ForgetKeptFiles() {
  state.keptCount = 0;
}

void RemovePendingTemporaryFile() {
  if (state.hasPending) unlink(state.pending);
}

}  // namespace platform
