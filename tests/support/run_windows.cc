// Windows: the program is started with CreateProcess, its standard handles
// pipes of their own, each read or written on a thread of its own. The
// system's ReadFile and WriteFile are named with :: beside the tests' own
// (support/files.cc).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// What a pipe holds now, appended to `into`; `open` false once every
// writer has closed it. True when something came.
bool Take(HANDLE from, std::string& into, bool& open) {
  DWORD available = 0;
  if (!open) return false;
  if (!PeekNamedPipe(from, nullptr, 0, nullptr, &available, nullptr)) {
    open = false;
    return false;
  }
  if (available == 0) return false;
  char buffer[65536];
  DWORD n = 0;
  if (!::ReadFile(from, buffer, available < sizeof buffer ? available : sizeof buffer, &n, nullptr))
    open = false;
  into.append(buffer, n);
  return n > 0;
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
  // The input on a thread of its own that owns it: one the program never
  // reads stays behind, and ends when the pipe does.
  std::thread([pipe = inWrite, bytes = options.input] {
    std::size_t written = 0;
    DWORD n;
    while (written < bytes.size() &&
           ::WriteFile(pipe, bytes.data() + written, static_cast<DWORD>(bytes.size() - written), &n,
                       nullptr) &&
           n > 0)
      written += n;
    CloseHandle(pipe);
  }).detach();
  // The output until the program has ended and its pipes are empty. A
  // process of wine's own that a new prefix starts may hold the pipes open
  // for good: it is not waited for.
  const ULONGLONG deadline =
      GetTickCount64() + static_cast<ULONGLONG>(options.timeoutSeconds) * 1000;
  bool outOpen = true, errOpen = true, ended = false;
  ULONGLONG endedAt = 0;
  while (outOpen || errOpen) {
    const bool came = Take(outRead, result.out, outOpen) | Take(errRead, result.err, errOpen);
    const ULONGLONG now = GetTickCount64();
    if (!ended && WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) {
      ended = true;
      endedAt = now;
    }
    if (!ended && now > deadline) {
      TerminateProcess(process.hProcess, 137);
      WaitForSingleObject(process.hProcess, INFINITE);
      result.err += "\n[killed: the run did not end in time]";
      ended = true;
      endedAt = now;
    }
    if (ended && !came && now - endedAt > 200) break;
    if (!came) Sleep(1);
  }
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

}  // namespace testsupport
