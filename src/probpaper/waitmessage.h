// A message the user must acknowledge with a key.
#pragma once

#include "platform/chars.h"

namespace probpaper {

// A line end, text1 and text2, a line end, the beep, the prompt, and a wait
// for a key typed after the beep.
void WaitMessage(platform::Chars text1, platform::Chars text2);

}  // namespace probpaper
