#include "platform/files/samefile.h"

#include <sys/stat.h>

namespace platform {

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
  // Windows gives no inode numbers: there the answer needs the file index.
  if (sa.st_ino == 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace platform
