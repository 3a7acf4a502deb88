// The platform as at the start of a run, for tests and for fuzzing, which
// run one after another in one process. What belongs to the process (the
// exit hooks, the locale, libraries opened, the window's display
// connection) stays.
#pragma once

namespace platform {

// Every room's state, in one place: the console and the alternate screen,
// the settings' warnings, the printer, the display and its backends, the
// keyboard, the screen and its console, the files kept from replacing.
void ResetPlatform();

}  // namespace platform
