/*
 * Writes a file's new contents on Windows, choosing the way by what the path leads to. ReplaceFile
 * opens the path without access rights to learn its type and identity, turns down directories and
 * kept files, then hands a device to WriteSpecial and a disk file or missing path to WriteRegular.
 * Both send their bytes through WriteAll. The kept identities and the pending temporary name share
 * one global state, so only one replacement can be tracked at a time.
 */
#include <windows.h>
#undef ReplaceFile  // windows.h names its own so

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/files/replacefile.h"
#include "platform/runtime/windowserror.h"

namespace platform {
namespace {

// A file as the file system knows it, whatever name leads there.
struct FileIdentity {
  // A file index is unique only within its volume, so all three numbers must match.
  DWORD volume = 0;
  DWORD indexHigh = 0, indexLow = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct ReplaceFileState {
  // The temporary file's name while it exists, for the end of a run cut short.
  char pending[MAX_PATH + 16] = "";
  volatile LONG hasPending = 0;
  FileIdentity kept[4] = {};  // the files the run reads
  int keptCount = 0;
};
ReplaceFileState state;

bool WriteAll(HANDLE file, std::string_view bytes, std::string& error) {
  while (!bytes.empty()) {
    // WriteFile counts in a DWORD, so large contents go in pieces of at most 1 GiB: 2.5 GiB takes
    // writes of 1, 1 and 0.5 GiB.
    DWORD chunk = bytes.size() > 1u << 30 ? 1u << 30 : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) {
      error = WindowsErrorText(GetLastError());
      return false;
    }
    // Success with no progress would otherwise repeat this loop for ever.
    if (written == 0) {
      error = "nothing written";
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

// A device (LPT1, COM1, \\.\pipe\...) is written to in place.
bool WriteSpecial(const std::string& path, std::string_view bytes, std::string& error) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = WindowsErrorText(GetLastError());
    return false;
  }
  bool ok = WriteAll(file, bytes, error);
  CloseHandle(file);
  return ok;
}

// Serves the error text only: "out\a.txt" gives "out", "\a.txt" gives "\" and "a.txt" gives ".".
std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return ".";
  return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

void ForgetPending() {
  // The flag falls before the name is cleared, since RemovePendingTemporaryFile uses the name only
  // while the flag is set.
  state.hasPending = 0;
  state.pending[0] = '\0';
}

bool WriteRegular(const std::string& path, std::string_view bytes, std::string& error) {
  std::string name = path;
  std::size_t slash = name.find_last_of("/\\");
  // In process 1234, "out\a.txt" becomes "out\.a.txt.1234.tmp". Staying in the same directory lets
  // the final move be a rename.
  name.insert(slash == std::string::npos ? 0 : slash + 1, ".");
  name += "." + std::to_string(GetCurrentProcessId()) + ".tmp";
  if (name.size() >= sizeof state.pending) {
    error = std::strerror(ENAMETOOLONG);
    return false;
  }
  std::snprintf(state.pending, sizeof state.pending, "%s", name.c_str());
  // CREATE_NEW fails if the name is taken, so a file already there is never overwritten.
  HANDLE file = CreateFileA(state.pending, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = WindowsErrorText(GetLastError()) + " (in " + DirectoryOf(path) + ")";
    ForgetPending();
    return false;
  }
  // Set only once the file has been created here: earlier, a cleanup could delete someone else's
  // file of that name.
  state.hasPending = 1;
  bool ok = WriteAll(file, bytes, error);
  // The handle is closed even after a failed write, whose error is kept. It must be closed before
  // the move, as it was opened without sharing.
  if (!CloseHandle(file) && ok) {
    error = WindowsErrorText(GetLastError());
    ok = false;
  }
  if (ok && !MoveFileExA(state.pending, path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    error = WindowsErrorText(GetLastError());
    ok = false;
  }
  if (!ok) DeleteFileA(state.pending);
  ForgetPending();
  return ok;
}

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

}  // namespace

bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error) {
  // A device name (LPT1, COM1, NUL, \\.\...) is no file to replace.
  HANDLE probe =
      CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (probe == INVALID_HANDLE_VALUE) {
    DWORD code = GetLastError();
    // A missing directory passes too; creating the temporary file then fails and the error names
    // the directory.
    if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) {
      error = WindowsErrorText(code);
      return false;
    }
    return WriteRegular(path, bytes, error);
  }
  DWORD type = GetFileType(probe);
  BY_HANDLE_FILE_INFORMATION info{};
  bool known = type == FILE_TYPE_DISK && GetFileInformationByHandle(probe, &info);
  CloseHandle(probe);
  if (known && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = std::strerror(EISDIR);
    return false;
  }
  for (int i = 0; known && i < state.keptCount; ++i) {
    if (state.kept[i] == IdentityOf(info)) {
      error = "it is the file being read";
      return false;
    }
  }
  if (type != FILE_TYPE_DISK) return WriteSpecial(path, bytes, error);
  return WriteRegular(path, bytes, error);
}

void KeepFromReplacing(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
      state.keptCount < static_cast<int>(std::size(state.kept)))
    state.kept[state.keptCount++] = IdentityOf(info);
  CloseHandle(file);
}

void ForgetKeptFiles() {
  // Old entries may stay in the array, as only those below the count are compared.
  state.keptCount = 0;
}

void RemovePendingTemporaryFile() {
  if (state.hasPending) DeleteFileA(state.pending);
}

}  // namespace platform
