/*
 * Spends a tone's length asleep, unless the environment turns it off.
 */
#include "platform/speaker.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace platform {

void Tone(int, int milliseconds) {
  const char* beep = std::getenv("ZENTAVIO_BEEP");
  if (beep && std::strcmp(beep, "off") == 0) return;
  timespec t{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  // After a signal, `t` holds the time left.
  while (nanosleep(&t, &t) != 0) {
  }
}

}  // namespace platform
