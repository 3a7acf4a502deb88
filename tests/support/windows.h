// Put before every test source of the Windows build: the POSIX calls of
// the tests' environment by the C runtime's means.
#pragma once

#include <sys/utime.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

inline int setenv(const char* name, const char* value, int overwrite) {
  if (!overwrite && std::getenv(name)) return 0;
  return _putenv_s(name, value);
}
inline int unsetenv(const char* name) {
  return _putenv_s(name, "");
}

// Only for reading: the bytes in a temporary file.
inline std::FILE* fmemopen(void* bytes, std::size_t size, const char*) {
  std::FILE* file = std::tmpfile();
  if (file && (std::fwrite(bytes, 1, size, file) != size || std::fseek(file, 0, SEEK_SET) != 0)) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

inline std::time_t timegm(std::tm* t) {
  return _mkgmtime(t);
}

#define AT_FDCWD (-100)
inline int utimensat(int, const char* path, const timespec times[2], int) {
  _utimbuf t = {times[0].tv_sec, times[1].tv_sec};
  return _utime(path, &t);
}
