// The speaker on the page: a tone through Web Audio (page.js), silent until
// the page has had a user gesture; the wait is a wait of the page.
#include <emscripten.h>

#include <cstdlib>
#include <cstring>

#include "platform/devices/speaker.h"

EM_JS(void, page_tone, (int hertz, int milliseconds), {
  if (Module.page) Module.page.tone(hertz, milliseconds);
});

namespace platform {

void Tone(int hertz, int milliseconds) {
  const char* beep = std::getenv("ZENTAVIO_BEEP");
  if (beep && std::strcmp(beep, "off") == 0) return;
  if (hertz > 0 && milliseconds > 0) page_tone(hertz, milliseconds);
  if (milliseconds > 0) emscripten_sleep(static_cast<unsigned>(milliseconds));
}

}  // namespace platform
