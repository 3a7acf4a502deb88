/*
 * Plays a tone through the sound device, falling back to the terminal's bell and then to silence.
 * PlaySound only queues the tone, so Tone itself waits out the time. The voice that worked is
 * remembered between calls: once the bell or silence is settled on, the sound device is not tried
 * again.
 */
#include "platform/devices/speaker.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/console/settings.h"
#include "platform/devices/sound.h"

namespace platform {
namespace {

enum class Voice { kUnknown, kSound, kBell, kSilent };

struct SpeakerState {
  Voice voice = Voice::kUnknown;
};
SpeakerState speaker;

bool Bell() {
  int fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  bool rang = write(fd, "\a", 1) == 1;
  close(fd);
  return rang;
}

void Pause(int milliseconds) {
  // 1500 ms becomes 1 s and 500000000 ns. An interrupted nanosleep leaves the remainder in t, so
  // the loop sleeps only what is left.
  timespec t{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (nanosleep(&t, &t) != 0) {
  }
}

}  // namespace

void Tone(int hertz, int milliseconds) {
  const char* beep = std::getenv("ZENTAVIO_BEEP");
  if (beep && std::strcmp(beep, "off") == 0) return;
  if (beep && *beep && std::strcmp(beep, "on") != 0)
    WarnSetting("ZENTAVIO_BEEP", beep, "is not on or off", "on");
  if (hertz > 0 && milliseconds > 0) {
    // If a device that worked before fails, the voice returns to unknown and the bell is tried
    // within this same call.
    if (speaker.voice == Voice::kUnknown || speaker.voice == Voice::kSound) {
      if (PlaySound(hertz, milliseconds))
        speaker.voice = Voice::kSound;
      else
        speaker.voice = Voice::kUnknown;
    }
    if (speaker.voice == Voice::kUnknown)
      speaker.voice = Bell() ? Voice::kBell : Voice::kSilent;
    else if (speaker.voice == Voice::kBell)
      Bell();
  }
  if (milliseconds > 0) Pause(milliseconds);
}

}  // namespace platform
