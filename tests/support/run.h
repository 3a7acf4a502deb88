// Runs a program of the build as a user would, and collects what it did.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct RunResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out;  // standard output
  std::string err;  // standard error
};

struct RunOptions {
  std::string input;                                     // standard input (a pipe; closed after it)
  std::vector<std::pair<std::string, std::string>> env;  // added or replaced
  std::string dir;                                       // working directory
  int timeoutSeconds = 60;
};

// Program and arguments; the environment gets ZENTAVIO_BEEP=off and
// ZENTAVIO_DISPLAY=none unless the options say otherwise.
RunResult Run(const std::vector<std::string>& argv, const RunOptions& options = {});

// In a child before exec: every signal at its default and none blocked.
void ResetSignals();

// The path of an executable found on PATH, or "" when there is none.
std::string FindProgram(const std::string& name);

// A new empty directory under the test's temporary directory.
std::string TempDir();
// Written whole, its modification time kFileTime.
void WriteFile(const std::string& path, const std::string& bytes);
inline constexpr long kFileTime = 1709647620;  // 2024-03-05 14:07 UTC
std::string ReadFile(const std::string& path);

}  // namespace testsupport
