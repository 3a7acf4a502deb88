#include "platform/runtime.h"

int main() {
  platform::SetProgramName("zentavio");
  platform::InstallSignalHandlers();
  platform::EnterSystemFpEnv();
  platform::EndProgram(0);
}
