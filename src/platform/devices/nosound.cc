// A build without SDL has no sound device: the speaker rings the terminal's
// bell or stays silent.
#include "platform/devices/sound.h"

namespace platform {

bool PlaySound(int, int) {
  return false;
}

}  // namespace platform
