#include "probpaper/waitmessage.h"

#include "ibmscree/ibmscree.h"
#include "platform/console/console.h"
#include "platform/input/keyboard.h"
#include "probpaper/texts.h"

namespace probpaper {
namespace {

constexpr unsigned char kAcknowledge = 0x0D;

}  // namespace

void WaitMessage(platform::Chars text1, platform::Chars text2) {
  platform::ConsoleWrite("\r\n");
  platform::ConsoleWrite(platform::TextView(text1));
  platform::ConsoleWrite(platform::TextView(text2));
  platform::ConsoleWrite("\r\n");
  ibmscree::Beep();
  // Keys typed before the beep were not typed in answer to the message.
  platform::DiscardWaitingKeys();
  platform::ConsoleWrite(kPrompt);
  platform::ReadKey(kAcknowledge);
  platform::DiscardWaitingKeys();
}

}  // namespace probpaper
