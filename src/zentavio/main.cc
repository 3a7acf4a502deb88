/*
 * Prepares the process, then passes the command-line arguments to RunZentavio and ends the program
 * with its result.
 */
#include "platform/console/console.h"
#include "platform/runtime/runtime.h"
#include "zentavio/driver.h"
#include "zentavio/endofrun.h"

int main(int argc, char** argv) {
  const unsigned closed = platform::OpenStandardDescriptors();
  platform::SetProgramName("zentavio");
  if (closed & 2u) platform::ConsoleOutputClosed();
  platform::InstallSignalHandlers();
  platform::AddExitHook(zentavio::WriteWhereOutputWent);
  // Leaves out the program name; an argc of 0 or 1 gives an empty span.
  std::span<const char* const> arguments(argv + 1, argc > 1 ? static_cast<size_t>(argc - 1) : 0);
  platform::EndProgram(zentavio::RunZentavio(arguments));
}
