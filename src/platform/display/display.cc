/*
 * Chooses a display backend when graphics mode opens and passes refreshes, events and waits on to
 * it until graphics mode closes. The shared state in `display` holds the open backend, the picture
 * it shows, the change flag and the queue of typed keys. With no backend open, the forwarding
 * calls do nothing, so callers need not check first. Backends call back into this file to take the
 * change flag and to deliver keys.
 */
#include "platform/display/display.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/console/console.h"
#include "platform/console/settings.h"
#include "platform/display/backend.h"
#include "platform/runtime/runtime.h"

namespace platform {

// backends.def is included twice: here each entry declares its factory, and below it becomes a
// table row with its name as a string.
#define DISPLAY_BACKEND(name, factory) DisplayInterface& factory();
#include "platform/display/backends.def"
#undef DISPLAY_BACKEND

DisplayState display;

namespace {

constexpr DisplayBackend kRegistered[] = {
#define DISPLAY_BACKEND(name, factory) {#name, factory},
#include "platform/display/backends.def"
#undef DISPLAY_BACKEND
};

std::span<const DisplayBackend> backends = kRegistered;

// Warns once until ResetDisplay, listing the names of the backends in use at the moment.
void WarnUnknown(const char* name) {
  if (display.warned) return;
  display.warned = true;
  std::string text = "ZENTAVIO_DISPLAY=";
  text += name;
  text += " is not a display (auto";
  for (const DisplayBackend& b : backends) {
    text += ", ";
    text += b.name;
  }
  text += "): chosen as for auto";
  Warn(text);
}

// The backend ZENTAVIO_DISPLAY names, or null for an automatic choice.
const DisplayBackend* Named() {
  const char* name = std::getenv("ZENTAVIO_DISPLAY");
  if (!name || !*name || std::strcmp(name, "auto") == 0) return nullptr;
  for (const DisplayBackend& b : backends)
    if (std::strcmp(b.name, name) == 0) return &b;
  WarnUnknown(name);
  return nullptr;
}

}  // namespace

int RequestedScale() {
  const char* text = std::getenv("ZENTAVIO_SCALE");
  if (!text || !*text) return 0;
  char* end = nullptr;
  errno = 0;
  long n = std::strtol(text, &end, 10);
  // strtol stops at the first character it cannot use, so "3x" is refused by *end, and a number
  // too large for long by errno.
  if (*end != '\0' || errno != 0 || n < 1 || n > kMaxDisplayScale) {
    WarnSetting("ZENTAVIO_SCALE", text, "is not a whole number from 1 to 16", "the default");
    return 0;
  }
  return static_cast<int>(n);
}

// With fits 1 and nothing requested the result is 1; a request of 5 where 3 fits warns and gives
// 3.
int WindowScale(int fits) {
  const int requested = RequestedScale();
  if (requested == 0) return fits > 0 ? std::min(kDefaultWindowScale, fits) : kDefaultWindowScale;
  if (fits > 0 && requested > fits) {
    WarnSetting("ZENTAVIO_SCALE", std::getenv("ZENTAVIO_SCALE"), "is more than the display fits",
                std::to_string(fits));
    return fits;
  }
  return requested;
}

void ResetDisplay() {
  display = DisplayState{};
  for (const DisplayBackend& b : kRegistered) b.display().Reset();
}

void OpenDisplay(const ScreenView& picture) {
  if (display.open) return;
  const DisplayBackend* named = Named();
  for (const DisplayBackend& b : backends) {
    // A named backend is the only one tried, so its failure does not fall through to the others.
    if (named && &b != named) continue;
    DisplayInterface& d = b.display();
    if (d.Open()) {
      display.open = &d;
      display.picture = picture;
      display.showsWhileDrawing = d.ShowsWhileDrawing();
      return;
    }
  }
  // Not even the named one: the screen lives on in memory only.
}

void CloseDisplay() {
  DisplayInterface* d = display.open;
  if (!d) return;
  // The last refresh needs the picture, so it comes before the state is cleared. The backend is
  // closed last, when display.open is already null.
  d->Show(display.picture, Refresh::kLast);
  display.open = nullptr;
  display.picture = {};
  display.showsWhileDrawing = false;
  d->Close();
}

void RefreshDisplay(Refresh when) {
  if (display.open) display.open->Show(display.picture, when);
}

bool DisplayHasKeys() {
  return display.open && display.open->HasKeys();
}

void PumpDisplay() {
  if (display.open) display.open->Pump();
}

void WaitDisplay(int milliseconds) {
  if (display.open) display.open->Wait(milliseconds);
}

bool TakeDisplayKey(unsigned char& key) {
  if (display.keys.empty()) return false;
  key = display.keys.front();
  display.keys.pop_front();
  return true;
}

// Reading clears the flag, so a change is reported to one caller only.
bool TakeScreenChanges() {
  bool changed = display.changed;
  display.changed = false;
  return changed;
}

void DisplayKey(unsigned char key) {
  display.keys.push_back(key);
}

void EndOfDisplay() {
  EndProgram(0);
}

std::span<const DisplayBackend> DisplayBackends() {
  return backends;
}

// The span does not own its entries: the caller's array must outlive its use here.
void UseDisplayBackends(std::span<const DisplayBackend> replacement) {
  backends = replacement.empty() ? std::span<const DisplayBackend>(kRegistered) : replacement;
}

}  // namespace platform
