// What a display backend implements, and what it may call. A backend lives in
// a directory of its own under platform/display/ and is registered by one
// line in platform/display/backends.def.
#pragma once

#include <span>

#include "platform/display/display.h"

namespace platform {

class DisplayInterface {
 public:
  virtual ~DisplayInterface() = default;

  // Graphics mode opened, the screen cleared. False when this display cannot
  // show the screen here (no display server, say): the next one is tried.
  virtual bool Open() = 0;
  // Shows what changed (TakeScreenChanges) in `view`, the picture the display
  // was opened on, if `when` makes it due.
  virtual void Show(const ScreenView& view, Refresh when) = 0;
  // False for a display that never shows anything on Refresh::kWhileDrawing:
  // drawing then skips those refreshes (a listing has one per cell).
  virtual bool ShowsWhileDrawing() const { return true; }
  // Graphics mode has ended; Show(Refresh::kLast) came just before.
  virtual void Close() = 0;

  // A display with keys of its own takes its events (keys, closing) in Pump
  // without waiting, in Wait for up to `milliseconds`, and in Show if it
  // likes; each key goes to DisplayKey. Without, the terminal gives the keys.
  virtual bool HasKeys() const { return false; }
  virtual void Pump() {}
  virtual void Wait(int milliseconds) { static_cast<void>(milliseconds); }

  // For tests and fuzzing: what the backend learnt in this run forgotten
  // (ResetDisplay asks every registered one).
  virtual void Reset() {}
};

// Were pixels written since the last call? The display shows them.
bool TakeScreenChanges();
// A key typed on the display, as the PC keyboard gives it (an extended key
// as 0 and its scan code).
void DisplayKey(unsigned char key);
// The user closed the display, or it went away: the run ends with status 0.
[[noreturn]] void EndOfDisplay();

// One registered backend: its name for ZENTAVIO_DISPLAY and its display.
struct DisplayBackend {
  const char* name;
  DisplayInterface& (*display)();
};

// The registered backends, in the order an automatic choice tries them.
std::span<const DisplayBackend> DisplayBackends();

// For tests: these backends instead of the registered ones (empty: the
// registered ones again).
void UseDisplayBackends(std::span<const DisplayBackend> backends);

}  // namespace platform
