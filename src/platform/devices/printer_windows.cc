// Windows: the jobs as on Linux, to a file or a device (LPT1, \\.\COM1)
// opened for appending, to a printer of the spooler by name (printer:NAME),
// each job a raw job (the printer's own bytes, which the spooler passes on
// untouched), or laid out as FILE.pdf. A pipe command is Linux's: one warning.
#include <windows.h>
#include <winspool.h>
#undef ReplaceFile  // windows.h names its own so

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/devices/printer.h"
#include "platform/files/replacefile.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/windowserror.h"

namespace platform {
namespace {

// A job larger than any the hardcopy makes is not held whole.
constexpr std::size_t kMaxJob = std::size_t{1} << 20;
constexpr const char* kDefaultTarget = "zentavio.prn";
constexpr char kSpoolerPrefix[] = "printer:";

struct PrinterState {
  std::string* memory = nullptr;
  std::string target;   // as named, for the warning
  std::string pending;  // bytes not yet handed to the target
  HANDLE file = INVALID_HANDLE_VALUE;
  HANDLE spooler = nullptr;  // a printer of the spooler
  bool open = false;
  bool regular = false;   // a file on disk: a job cut short is taken back
  bool document = false;  // FILE.pdf: the run's bytes, laid out at its end
  std::string jobs;       // ... those bytes
  bool jobBegun = false;  // part of the present job was written (a job over kMaxJob)
  LONGLONG jobStart = 0;  // where in the file it began
  bool failed = false;    // the target is lost for this run: bytes are dropped
  bool warned = false;
  bool hookAdded = false;
};
PrinterDocumentMaker documentMaker = nullptr;
PrinterState printer;

void Warn(const std::string& what) {
  if (printer.warned) return;
  printer.warned = true;
  ErrWrite(std::string(ProgramName()) + ": printer: " + what + "\n");
}

void Fail(const std::string& what) {
  Warn(what);
  printer.failed = true;
  printer.pending.clear();
}

void OnExit() {
  PrinterClose();
}

bool IsDocument(const std::string& target) {
  if (target[0] == '|' || target.size() < 5) return false;
  std::string end = target.substr(target.size() - 4);
  for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return end == ".pdf";
}

std::string TargetName() {
  const char* name = std::getenv("ZENTAVIO_PRINTER");
  return name && *name ? name : kDefaultTarget;
}

LONGLONG FileSize() {
  LARGE_INTEGER size;
  return GetFileSizeEx(printer.file, &size) ? size.QuadPart : -1;
}

void OpenSpooler() {
  std::string name = printer.target.substr(sizeof kSpoolerPrefix - 1);
  if (name.empty()) {
    Fail("no printer name after 'printer:' in ZENTAVIO_PRINTER");
  } else if (!OpenPrinterA(name.data(), &printer.spooler, nullptr)) {
    printer.spooler = nullptr;
    Fail("cannot open the printer '" + name + "': " + WindowsErrorText(GetLastError()));
  } else {
    printer.open = true;
  }
}

void Open() {
  printer.target = TargetName();
  if (!printer.hookAdded) {
    printer.hookAdded = true;
    AddExitHook(OnExit);
  }
  const std::string& name = printer.target;
  if (name[0] == '|') {
    Fail("ZENTAVIO_PRINTER=" + name +
         ": a command is not run on Windows; name a file, a device (LPT1, \\\\.\\COM1) or "
         "printer:NAME");
    return;
  }
  if (IsDocument(name)) {
    if (!documentMaker) Fail("'" + name + "': this program makes no PDF");
    printer.document = true;
    printer.open = true;
    return;
  }
  if (name.compare(0, sizeof kSpoolerPrefix - 1, kSpoolerPrefix) == 0) {
    OpenSpooler();
    return;
  }
  // Appending only: the jobs of runs that share a file never mix.
  printer.file = CreateFileA(name.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (printer.file == INVALID_HANDLE_VALUE) {
    // A device takes no appending, only writing.
    printer.file = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
  }
  if (printer.file == INVALID_HANDLE_VALUE) {
    Fail("cannot open '" + name + "': " + WindowsErrorText(GetLastError()));
    return;
  }
  printer.open = true;
  printer.regular = GetFileType(printer.file) == FILE_TYPE_DISK;
}

// A file's job that failed part way is cut back to where it began, so that
// the file never ends inside a bit image that would swallow the next job;
// unless another run appended after it meanwhile.
void TakeBackJob(LONGLONG start, LONGLONG end) {
  if (!printer.regular || FileSize() != end || start >= end) return;
  HANDLE cut = CreateFileA(printer.target.c_str(), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (cut == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER at;
  at.QuadPart = start;
  if (SetFilePointerEx(cut, at, nullptr, FILE_BEGIN)) SetEndOfFile(cut);
  CloseHandle(cut);
}

bool WriteSpoolerJob(std::string_view bytes, DWORD& error) {
  char document[] = "Zentavio", raw[] = "RAW";
  DOC_INFO_1A info = {document, nullptr, raw};
  if (StartDocPrinterA(printer.spooler, 1, reinterpret_cast<BYTE*>(&info)) == 0) {
    error = GetLastError();
    return false;
  }
  bool ok = StartPagePrinter(printer.spooler);
  while (ok && !bytes.empty()) {
    DWORD written = 0;
    ok = WritePrinter(printer.spooler, const_cast<char*>(bytes.data()),
                      static_cast<DWORD>(bytes.size()), &written) &&
         written > 0;
    if (ok) bytes.remove_prefix(written);
  }
  if (!ok) error = GetLastError();
  EndPagePrinter(printer.spooler);
  EndDocPrinter(printer.spooler);
  return ok;
}

void WritePending() {
  if (printer.pending.empty() || printer.failed) return;
  if (!printer.open) Open();
  if (printer.failed) return;
  if (printer.document) {
    printer.jobs += printer.pending;
    printer.pending.clear();
    return;
  }
  DWORD error = 0;
  bool ok = true;
  if (printer.spooler) {
    ok = WriteSpoolerJob(printer.pending, error);
  } else {
    const LONGLONG before = printer.regular ? FileSize() : 0;
    std::string_view left = printer.pending;
    LONGLONG written = 0;
    while (ok && !left.empty()) {
      DWORD n = 0;
      ok = WriteFile(printer.file, left.data(), static_cast<DWORD>(left.size()), &n, nullptr) &&
           n > 0;
      if (!ok) error = GetLastError();
      left.remove_prefix(n);
      written += n;
    }
    if (!ok && (written > 0 || printer.jobBegun))
      TakeBackJob(printer.jobBegun ? printer.jobStart : before, before + written);
  }
  if (!ok)
    Fail("cannot write to '" + printer.target + "': " + WindowsErrorText(error) +
         (printer.regular ? "; the job left out" : ""));
  printer.pending.clear();
}

// The end of a job: what it sent leaves in one write.
void EndJob() {
  WritePending();
  printer.jobBegun = false;
}

// A part of a job too large to hold whole.
void WritePart() {
  const bool first = !printer.jobBegun;
  const LONGLONG before = printer.regular ? FileSize() : 0;
  WritePending();
  if (first && printer.regular && !printer.failed) {
    printer.jobBegun = true;
    printer.jobStart = before;
  }
}

void WriteDocument() {
  if (!printer.document || printer.jobs.empty() || printer.failed) return;
  std::vector<std::string> warnings;
  const std::string pdf = documentMaker(printer.jobs, warnings);
  for (const std::string& warning : warnings)
    ErrWrite(std::string(ProgramName()) + ": printer: " + printer.target + ": " + warning + "\n");
  std::string error;
  if (!ReplaceFile(printer.target, pdf, error))
    Fail("cannot write '" + printer.target + "': " + error);
  printer.jobs.clear();
}

}  // namespace

void PrinterByte(std::uint8_t byte) {
  const char c = static_cast<char>(byte);
  PrinterBytes(reinterpret_cast<const std::uint8_t*>(&c), 1);
}

void PrinterBytes(const std::uint8_t* bytes, std::size_t count) {
  const char* text = reinterpret_cast<const char*>(bytes);
  if (printer.memory) {
    printer.memory->append(text, count);
    return;
  }
  if (printer.failed || count == 0) return;
  if (!printer.open) Open();
  if (printer.failed) return;
  printer.pending.append(text, count);
  if (printer.pending.size() >= kMaxJob) WritePart();
}

void PrinterFlush() {
  EndJob();
}

void SetPrinterDocumentMaker(PrinterDocumentMaker maker) {
  documentMaker = maker;
}

void PrinterToMemory(std::string* sink) {
  WritePending();
  printer.memory = sink;
}

void PrinterClose() {
  EndJob();
  WriteDocument();
  if (printer.file != INVALID_HANDLE_VALUE) CloseHandle(printer.file);
  if (printer.spooler) ClosePrinter(printer.spooler);
  printer.file = INVALID_HANDLE_VALUE;
  printer.spooler = nullptr;
  printer.open = false;
  printer.document = false;
}

std::string PrinterDestination() {
  return printer.failed ? std::string() : printer.target;
}

void ResetPrinter() {
  PrinterClose();
  bool hookAdded = printer.hookAdded;
  printer = PrinterState{};
  printer.hookAdded = hookAdded;
}

}  // namespace platform
