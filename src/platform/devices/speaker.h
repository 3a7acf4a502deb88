// The speaker: a tone of a pitch for a time, returning after it.
#pragma once

namespace platform {

// Through the sound device when one opens (a square wave), else the
// terminal's bell, else silence; the wait stays the same.
// ZENTAVIO_BEEP=off makes it silent and instant.
void Tone(int hertz, int milliseconds);

}  // namespace platform
