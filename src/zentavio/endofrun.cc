/*
 * Joins the program's name and the destinations that are set into one console line, converting the
 * names from the locale's character set to Shift-JIS. Both are read at the time of the call, so
 * they must be final by then.
 */
#include "zentavio/endofrun.h"

#include <unistd.h>

#include <string>

#include "platform/console/alternatescreen.h"
#include "platform/console/console.h"
#include "platform/devices/printer.h"
#include "platform/runtime/runtime.h"
#include "platform/screen/screen.h"
#include "platform/text/consoletext.h"

namespace zentavio {

void WriteWhereOutputWent() {
  if (!platform::screen.graphicsUsed) return;
  const std::string& screenImage = platform::screen.imageWritten;
  const std::string printer = platform::PrinterDestination();
  if (isatty(1) != 1 || (screenImage.empty() && printer.empty())) return;
  std::string line = platform::ProgramName();
  if (!screenImage.empty()) line += ": screen image in " + platform::LocaleTextToSjis(screenImage);
  if (!printer.empty()) {
    // The colon goes before whichever part comes first; a comma joins the second.
    line += screenImage.empty() ? ": " : ", ";
    line += "printer bytes to " + platform::LocaleTextToSjis(printer);
  }
  if (!platform::AlternateScreenLeftAtTheEnd() && !platform::ConsoleAtLineStart())
    platform::ConsoleWrite("\r\n");
  platform::ConsoleWrite(line);
  platform::ConsoleWrite("\r\n");
}

}  // namespace zentavio
