// Windows: the program is started with CreateProcess, its standard handles
// pipes of their own, each read or written on a thread of its own. The
// system's ReadFile and WriteFile are named with :: beside the tests' own.
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/run.h"

namespace testsupport {
namespace {

std::string Environment(const RunOptions& options) {
  std::vector<std::pair<std::string, std::string>> env = {{"ZENTAVIO_BEEP", "off"},
                                                          {"ZENTAVIO_DISPLAY", "none"}};
  for (const auto& kv : options.env) env.push_back(kv);
  auto sameName = [](const std::string& entry, const std::string& name) {
    return entry.size() > name.size() && entry[name.size()] == '=' &&
           _strnicmp(entry.c_str(), name.c_str(), name.size()) == 0;
  };
  std::string block;
  char* strings = GetEnvironmentStringsA();
  for (const char* e = strings; *e; e += std::strlen(e) + 1) {
    bool replaced = false;
    for (const auto& kv : env) replaced |= sameName(e, kv.first);
    if (!replaced) block.append(e).push_back('\0');
  }
  FreeEnvironmentStringsA(strings);
  for (const auto& kv : env) {
    bool later = false;
    for (const auto& other : env) later |= (&other > &kv && other.first == kv.first);
    if (!later) block.append(kv.first + "=" + kv.second).push_back('\0');
  }
  block.push_back('\0');
  return block;
}

// One argument as the C runtime splits a command line again.
std::string Quoted(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out.push_back(c);
  }
  out.append(2 * backslashes, '\\');
  out.push_back('"');
  return out;
}

void Drain(HANDLE from, std::string& into) {
  char buffer[65536];
  DWORD n;
  while (::ReadFile(from, buffer, sizeof buffer, &n, nullptr) && n > 0) into.append(buffer, n);
}

}  // namespace

void ResetSignals() {}

RunResult Run(const std::vector<std::string>& argv, const RunOptions& options) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE inRead, inWrite, outRead, outWrite, errRead, errWrite;
  if (!CreatePipe(&inRead, &inWrite, &inherit, 0) ||
      !CreatePipe(&outRead, &outWrite, &inherit, 0) ||
      !CreatePipe(&errRead, &errWrite, &inherit, 0))
    throw std::runtime_error("CreatePipe");
  for (HANDLE ours : {inWrite, outRead, errRead})
    SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0);
  std::string command;
  for (const auto& a : argv) command += (command.empty() ? "" : " ") + Quoted(a);
  std::string env = Environment(options);
  STARTUPINFOA start = {};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = inRead;
  start.hStdOutput = outWrite;
  start.hStdError = errWrite;
  PROCESS_INFORMATION process = {};
  RunResult result;
  BOOL started =
      CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, env.data(),
                     options.dir.empty() ? nullptr : options.dir.c_str(), &start, &process);
  CloseHandle(inRead);
  CloseHandle(outWrite);
  CloseHandle(errWrite);
  if (!started) {
    CloseHandle(inWrite);
    CloseHandle(outRead);
    CloseHandle(errRead);
    result.status = 127;
    return result;
  }
  std::thread input([&] {
    std::size_t written = 0;
    DWORD n;
    while (written < options.input.size() &&
           ::WriteFile(inWrite, options.input.data() + written,
                       static_cast<DWORD>(options.input.size() - written), &n, nullptr) &&
           n > 0)
      written += n;
    CloseHandle(inWrite);
  });
  std::thread errors([&] { Drain(errRead, result.err); });
  std::thread output([&] { Drain(outRead, result.out); });
  if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(options.timeoutSeconds) * 1000) !=
      WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 137);
    WaitForSingleObject(process.hProcess, INFINITE);
    result.err += "\n[killed: the run did not end in time]";
  }
  output.join();
  errors.join();
  // Input the program did not read fails to write once it has ended.
  input.join();
  CloseHandle(outRead);
  CloseHandle(errRead);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  result.status = static_cast<int>(status);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return result;
}

std::string FindProgram(const std::string& name) {
  char found[MAX_PATH];
  DWORD n = SearchPathA(nullptr, name.c_str(), ".exe", sizeof found, found, nullptr);
  return n > 0 && n < sizeof found ? std::string(found, n) : "";
}

std::string TempDir() {
  char base[MAX_PATH];
  const char* given = std::getenv("TEST_TMPDIR");
  std::string dir = given ? given : std::string(base, GetTempPathA(sizeof base, base));
  if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
  static unsigned counter = 0;
  for (;;) {
    std::string name = dir + "zentavio-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                       std::to_string(++counter);
    if (CreateDirectoryA(name.c_str(), nullptr)) return name;
    if (GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("CreateDirectory");
  }
}

namespace {

bool IsDataFile(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".dat";
}

// As on Linux: with ZENTAVIO_TEST_DATA=DIR the data files are kept there too.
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
  // The fixed time, as a FILETIME: 100 ns steps from 1601.
  ULONGLONG ticks = (static_cast<ULONGLONG>(kFileTime) + 11644473600ull) * 10000000ull;
  FILETIME time = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    SetFileTime(file, nullptr, &time, &time);
    CloseHandle(file);
  }
  KeepDataFile(path, bytes);
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace testsupport
