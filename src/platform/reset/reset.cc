/*
 * Calls each subsystem's own reset in a fixed sequence and keeps no state itself; a subsystem that
 * gains state lasting between runs needs its call added here, as nothing registers itself.
 */
#include "platform/reset/reset.h"

#include "platform/console/alternatescreen.h"
#include "platform/console/console.h"
#include "platform/console/settings.h"
#include "platform/devices/printer.h"
#include "platform/display/display.h"
#include "platform/files/replacefile.h"
#include "platform/input/keyboard.h"
#include "platform/screen/screen.h"
#include "platform/screen/screenconsole.h"

namespace platform {

void ResetPlatform() {
  ResetDisplay();
  ResetScreen();
  ResetScreenConsole();
  ResetKeyboard();
  ResetPrinter();
  ResetAlternateScreen();
  ResetSettingWarnings();
  ResetConsole();
  ForgetKeptFiles();
}

}  // namespace platform
