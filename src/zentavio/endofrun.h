// The run's last line at a terminal: where the screen image and the printer
// bytes of a run that used graphics mode went.
#pragma once

namespace zentavio {

// An exit hook, added before any other so that it runs after them all: the
// screen image written, text mode back, the printer done. Empty names are
// left out; nothing when both are empty or the output is no terminal.
void WriteWhereOutputWent();

}  // namespace zentavio
