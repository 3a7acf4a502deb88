/*
 * Sends text to the platform's error output; the line form adds CR LF in a second write.
 */
#include "stderr/stderr.h"

#include "platform/console/console.h"

namespace errstream {

void WriteErrString(platform::Chars s) {
  platform::ErrWrite(platform::TextView(s));
}

void WriteErrLine(platform::Chars s) {
  WriteErrString(s);
  platform::ErrWrite("\r\n");
}

}  // namespace errstream
