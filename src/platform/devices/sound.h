// The sound device behind the speaker.
#pragma once

namespace platform {

// Queues a square wave of `hertz` for `milliseconds` on the sound device,
// opening it at the first call; false when there is no device (or no SDL).
bool PlaySound(int hertz, int milliseconds);

}  // namespace platform
