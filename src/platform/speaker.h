// The speaker: a tone of a pitch for a time, returning after it.
#pragma once

namespace platform {

// ZENTAVIO_BEEP=off makes it silent and instant.
void Tone(int hertz, int milliseconds);

}  // namespace platform
