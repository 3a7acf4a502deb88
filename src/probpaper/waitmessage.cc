#include "probpaper/waitmessage.h"

#include "platform/console/console.h"
#include "platform/input/keyboard.h"
#include "ibmscree/ibmscree.h"

namespace probpaper {
namespace {

// "     確認 したら、何かタイプせよ "
constexpr char kPrompt[] =
    "     \x8am\x94"
    "F \x82\xb5\x82\xbd\x82\xe7\x81"
    "A\x89\xbd\x82\xa9\x83^\x83"
    "C\x83v\x82\xb9\x82\xe6 ";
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
