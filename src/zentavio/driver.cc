/*
 * Takes a run from its arguments to the key loop, sharing one global state that holds the data set
 * and the exit status. PrepareGraphs resets that state, then loads and draws; it returns false
 * when nothing was drawn. RunZentavio then returns the stored status and skips the key loop.
 */
#include "zentavio/driver.h"

#include <cstring>

#include "platform/console/console.h"
#include "platform/devices/printer.h"
#include "platform/display/display.h"
#include "realconv/consolenum.h"
#include "stats/stats.h"
#include "zentavio/drawing.h"
#include "zentavio/loader.h"
#include "zentavio/printerpdf.h"
#include "zentavio/texts.h"

namespace zentavio {

DriverState driver;

namespace {

constexpr int kUsageValueCount = 1000;

void WriteLine(std::string_view text) {
  platform::ConsoleWrite(text);
  platform::ConsoleWrite("\r\n");
}

bool AsksForHelp(const char* argument) {
  return std::strcmp(argument, "H") == 0 || std::strcmp(argument, "h") == 0 ||
         std::strcmp(argument, "--help") == 0;
}

}  // namespace

void ShowUsage() {
  WriteLine(kUsage1);
  platform::ConsoleWrite(kUsage2Before);
  platform::ConsoleWrite(realconv::IntText(kUsageValueCount, 5));
  WriteLine(kUsage2After);
  for (const char* line : kUsageRest) WriteLine(line);
}

bool PrepareGraphs(std::span<const char* const> arguments) {
  driver = DriverState{};
  // Answered before the title line, so the version is all that gets written.
  if (arguments.size() == 1 && std::strcmp(arguments[0], "--version") == 0) {
    platform::ConsoleWrite("zentavio " ZENTAVIO_VERSION "\n");
    return false;
  }
  stats::BeginRun();
  WriteLine(kTitleLine);
  platform::ConsoleFlush();  // a slow data file: the run is seen to have started
  // Help and a missing file name leave the status normal; a failed load changes it.
  if (arguments.empty() || AsksForHelp(arguments[0])) {
    ShowUsage();
    return false;
  }
  if (!LoadDataFile(arguments[0], driver.data)) {
    driver.exitStatus = kStatusLoadFailed;
    ShowUsage();
    return false;
  }
  platform::display.title = ShownFileName(arguments[0]);
  DrawGraphs(driver.data);
  return true;
}

int RunZentavio(std::span<const char* const> arguments) {
  // Set before the key loop, where H, L and F flush print jobs.
  platform::SetPrinterDocumentMaker(PrinterPdf);
  if (!PrepareGraphs(arguments)) return driver.exitStatus;
  ServeKeys();
  return kStatusNormal;
}

}  // namespace zentavio
