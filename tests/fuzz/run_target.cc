// A whole run of zentavio on any data file, headless and silent, from the
// file's bytes to the finished screen. Every wait takes the key that lets it
// go on; a file whose first byte is H also gets one hardcopy, into memory.
// A run-time error (status 2) is a run's proper end for a data set beyond
// the program's limits; a crash, a hang or a sanitizer report is a fault.
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "harness.h"
#include "platform/devices/printer.h"
#include "platform/input/keyboard.h"
#include "platform/runtime/runtime.h"
#include "platform/screen/screen.h"
#include "zentavio/driver.h"
#include "zentavio/reset.h"

namespace {

// One hardcopy as the key loop sends it: two line feeds, the 29745 bytes of
// the ESC/P bands, two line feeds.
constexpr std::size_t kHardcopyBytes = 2 + 29745 + 2;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  fuzzharness::Prepare();
  const std::string& path = fuzzharness::WriteInput(bytes, size);
  const bool hardcopy = size > 0 && bytes[0] == 'H';
  static std::string printed;
  int status = fuzzharness::RunContained([&] {
    zentavio::ResetModules();
    printed.clear();
    platform::PrinterToMemory(&printed);
    platform::UseFakeKeys("", hardcopy ? "H" : "");
    const char* arguments[] = {path.c_str()};
    platform::EndProgram(zentavio::RunZentavio(std::span<const char* const>(arguments)));
  });
  platform::PrinterToMemory(nullptr);
  if (status < 0 || status > 2) {
    std::fprintf(stderr, "run fault: exit status %d\n", status);
    std::abort();
  }
  if (status == 1 && platform::screen.graphicsUsed) {
    std::fprintf(stderr, "run fault: a failed load, yet graphics were drawn\n");
    std::abort();
  }
  // (A run may also end normally before the key loop, with nothing printed.)
  if (!printed.empty() && printed.size() != kHardcopyBytes) {
    std::fprintf(stderr, "run fault: the hardcopy sent %zu bytes\n", printed.size());
    std::abort();
  }
  return 0;
}
