// The printer: a byte stream to the target named by ZENTAVIO_PRINTER.
//
//   unset or empty  appended to zentavio.prn in the current directory
//   PATH            appended to that file or device (created if missing)
//   |COMMAND        piped to COMMAND run by /bin/sh -c (e.g. "|lp -o raw")
//   FILE.pdf        the pages the run's jobs fill, laid out at the run's end;
//                   the file is replaced whole, or left as it was
//   printer:NAME    on Windows, each job a raw job for the spooler's printer
//                   NAME; devices there are LPT1, \\.\COM1, ...; a command
//                   gets a warning there, and the bytes are dropped
//
// The target is opened at the first byte; a FIFO or device without blocking,
// so a FIFO that nobody reads fails at once. One that cannot be opened or
// written gives one warning on the standard error; the run goes on and the
// later bytes are dropped, as a printer that is off line would lose them.
//
// The bytes of one job (what one key sends) are held until the job's
// PrinterFlush and leave in one write, appended: the jobs of runs that share
// a printer file never mix. A regular file that cannot take a job whole (a
// full disk, the file size limit) is cut back to where the job began.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

void PrinterByte(std::uint8_t byte);
// `count` bytes at once, as PrinterByte would take them one by one.
void PrinterBytes(const std::uint8_t* bytes, std::size_t count);
// The job's bytes leave (after each key's hardcopy, line feeds, form feed).
void PrinterFlush();

// Lays out a whole run's printer bytes as a PDF, with what it skipped in
// `warnings`; set by a program that can (zentavio), else a FILE.pdf target
// fails.
using PrinterDocumentMaker = std::string (*)(std::string_view bytes,
                                             std::vector<std::string>& warnings);
void SetPrinterDocumentMaker(PrinterDocumentMaker maker);
// For tests and fuzzing: bytes are appended to `sink` instead (null: the target again).
void PrinterToMemory(std::string* sink);

// Flushes and closes the target, waiting for a pipe command to end (saying
// so on the standard error while it has not); the run's end does it. The next byte opens the target
// again.
void PrinterClose();
// The target as named, once bytes of this run were sent to it; empty when
// none were, or when it failed (its warning says so).
std::string PrinterDestination();

// For tests: closes the target and forgets that a warning was given.
void ResetPrinter();

}  // namespace platform
