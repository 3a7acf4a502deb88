// The system's own tone. Beep comes back after the tone where the machine
// has a speaker, at once where it has none (or under wine): the wait is kept
// either way.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "platform/devices/speaker.h"
#include "platform/console/settings.h"

namespace platform {

void Tone(int hertz, int milliseconds) {
  const char* beep = std::getenv("ZENTAVIO_BEEP");
  if (beep && std::strcmp(beep, "off") == 0) return;
  if (beep && *beep && std::strcmp(beep, "on") != 0)
    WarnSetting("ZENTAVIO_BEEP", beep, "is not on or off", "on");
  if (milliseconds <= 0) return;
  const ULONGLONG start = GetTickCount64();
  if (hertz >= 37 && hertz <= 32767)
    Beep(static_cast<DWORD>(hertz), static_cast<DWORD>(milliseconds));
  const ULONGLONG passed = GetTickCount64() - start;
  if (passed < static_cast<ULONGLONG>(milliseconds))
    Sleep(static_cast<DWORD>(milliseconds - passed));
}

}  // namespace platform
