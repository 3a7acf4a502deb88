/*
 * Turns a Windows virtual key into the scan code that follows a 0 byte, by a table for the cursor
 * and editing keys and by arithmetic for F1 to F10, without keeping state.
 */
#include <windows.h>

#include "platform/input/virtualkeys.h"

namespace platform {

unsigned char ExtendedKeyCode(unsigned virtualKey) {
  switch (virtualKey) {
    case VK_UP:
      return 0x48;
    case VK_DOWN:
      return 0x50;
    case VK_LEFT:
      return 0x4B;
    case VK_RIGHT:
      return 0x4D;
    case VK_HOME:
      return 0x47;
    case VK_END:
      return 0x4F;
    case VK_PRIOR:
      return 0x49;
    case VK_NEXT:
      return 0x51;
    case VK_INSERT:
      return 0x52;
    case VK_DELETE:
      return 0x53;
    default:
      break;
  }
  // Both sides number these keys in one run, so VK_F5 gives 0x3B + 4 = 0x3F.
  if (virtualKey >= VK_F1 && virtualKey <= VK_F10)
    return static_cast<unsigned char>(0x3B + (virtualKey - VK_F1));
  return 0;
}

}  // namespace platform
