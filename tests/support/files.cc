// The files a test writes and reads (run.h).
#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "support/run.h"

namespace testsupport {
namespace {

bool IsDataFile(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".dat";
}

// With ZENTAVIO_TEST_DATA=DIR, every data file a test writes is kept in DIR
// too (named by its contents), for the comparison of whole runs across
// processors. The name keeps the test's own file name at its end.
void KeepDataFile(const std::string& path, const std::string& bytes) {
  const char* dir = std::getenv("ZENTAVIO_TEST_DATA");
  if (!dir || !*dir || !IsDataFile(path)) return;
  const std::string name = path.substr(path.find_last_of("/\\") + 1);
  char hash[20];
  std::snprintf(hash, sizeof hash, "%016zx", std::hash<std::string>{}(bytes));
  std::ofstream(std::string(dir) + "/" + hash + "-" + name, std::ios::binary) << bytes;
}

}  // namespace

void WriteFile(const std::string& path, const std::string& bytes) {
  {
    std::ofstream f(path, std::ios::binary);
    f << bytes;
  }
  // A data file's time shows in the title line: fixed, so that two runs
  // compared never differ by the minute they happened to be written in.
  const timespec times[2] = {{kFileTime, 0}, {kFileTime, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
  KeepDataFile(path, bytes);
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace testsupport
