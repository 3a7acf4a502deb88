// Windows: a file or a device (LPT1, \\.\COM1) opened for appending, or a
// printer of the spooler by name, each job a raw job (the printer's own
// bytes, which the spooler passes on untouched).
#include <windows.h>
#include <winspool.h>

#include <string>

#include "platform/devices/printertarget.h"
#include "platform/runtime/windowserror.h"

namespace platform {
namespace {

// sizeof counts the closing NUL, so sizeof kSpoolerPrefix - 1 is the 8 characters that are
// compared and cut off.
constexpr char kSpoolerPrefix[] = "printer:";

// A successful open sets one of the two handles, and WritePrinterTarget picks its path by whether
// printer is set.
struct TargetState {
  HANDLE file = INVALID_HANDLE_VALUE;
  HANDLE printer = nullptr;  // a printer of the spooler
};
TargetState target;

bool OpenSpooler(const std::string& name, std::string& error) {
  std::string printerName = name.substr(sizeof kSpoolerPrefix - 1);
  if (printerName.empty()) {
    error = "no printer name after 'printer:' in ZENTAVIO_PRINTER";
    return false;
  }
  if (!OpenPrinterA(printerName.data(), &target.printer, nullptr)) {
    error = "cannot open the printer '" + printerName + "': " + WindowsErrorText(GetLastError());
    // Null again, so that later writes and the close do not take the failed open for a printer.
    target.printer = nullptr;
    return false;
  }
  return true;
}

// Each call is one spooler document of one page, so the caller must pass a whole job at once.
bool WriteJob(std::string_view bytes, std::string& error) {
  // DOC_INFO_1A takes pointers to non-const char, hence arrays and not string literals.
  char document[] = "Zentavio";
  char raw[] = "RAW";
  DOC_INFO_1A info = {document, nullptr, raw};
  if (StartDocPrinterA(target.printer, 1, reinterpret_cast<BYTE*>(&info)) == 0) {
    error = WindowsErrorText(GetLastError());
    return false;
  }
  bool ok = StartPagePrinter(target.printer);
  // WritePrinter may take only part: of 10 bytes with 4 written, the last 6 go round again. Zero
  // written counts as a failure, or the loop would never end.
  while (ok && !bytes.empty()) {
    DWORD written = 0;
    ok = WritePrinter(target.printer, const_cast<char*>(bytes.data()),
                      static_cast<DWORD>(bytes.size()), &written) &&
         written > 0;
    if (ok) bytes.remove_prefix(written);
  }
  // Read before the two End calls below, which may set a last error of their own. They run after a
  // failure too, so the started document is still ended.
  if (!ok) error = WindowsErrorText(GetLastError());
  EndPagePrinter(target.printer);
  EndDocPrinter(target.printer);
  return ok;
}

}  // namespace

bool OpenPrinterTarget(const std::string& name, std::string& error) {
  if (name[0] == '|') {
    error = "ZENTAVIO_PRINTER=" + name +
            ": a command is not run on Windows; name a file, a device (LPT1, \\\\.\\COM1) or "
            "printer:NAME";
    return false;
  }
  if (name.compare(0, sizeof kSpoolerPrefix - 1, kSpoolerPrefix) == 0)
    return OpenSpooler(name, error);
  // Appending: the jobs of runs that share a file never mix.
  target.file =
      CreateFileA(name.c_str(), FILE_APPEND_DATA | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // OPEN_EXISTING creates nothing, and if this attempt fails as well, its error is the one
  // reported.
  if (target.file == INVALID_HANDLE_VALUE) {
    // A device takes no appending, only writing.
    target.file = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  }
  if (target.file == INVALID_HANDLE_VALUE) {
    error = "cannot open '" + name + "': " + WindowsErrorText(GetLastError());
    return false;
  }
  return true;
}

// To a file or device the bytes go out as they are, with no mark between jobs; on failure, what
// was already written stays there.
bool WritePrinterTarget(std::string_view bytes, std::string& error) {
  if (target.printer) return WriteJob(bytes, error);
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(target.file, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                   nullptr) ||
        written == 0) {
      error = WindowsErrorText(GetLastError());
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

// Resetting the state makes a second call harmless; nothing is reported through the string.
void ClosePrinterTarget(std::string&) {
  if (target.file != INVALID_HANDLE_VALUE) CloseHandle(target.file);
  if (target.printer) ClosePrinter(target.printer);
  target = TargetState{};
}

}  // namespace platform
