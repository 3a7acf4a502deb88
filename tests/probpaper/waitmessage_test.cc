// The acknowledged message: its texts, the prompt, and which key counts.
#include "probpaper/waitmessage.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <string>

#include "platform/input/keyboard.h"
#include "support/sjis.h"
#include "support/console_capture.h"

namespace {

std::string Prompt() {
  return testsupport::Sjis("     確認 したら、何かタイプせよ ");
}

class WaitMessageTest : public testing::Test {
 protected:
  void SetUp() override { setenv("ZENTAVIO_BEEP", "off", 1); }
};

TEST_F(WaitMessageTest, TextsOnALineOfTheirOwnThenThePrompt) {
  std::array<char, 4> full = {'a', 'b', 'c', 'd'};  // no NUL: every byte
  struct {
    const char* name;
    platform::Chars text1, text2;
    std::string line;
  } cases[] = {
      {"two texts", "  range:", "95", "  range:95"},
      {"empty second text", "only", "", "only"},
      {"both empty", "", "", ""},
      {"full array", full, "e\0f", "abcde"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::UseFakeKeys("", "");
    testsupport::ConsoleCapture capture;
    probpaper::WaitMessage(c.text1, c.text2);
    EXPECT_EQ(capture.Text(), "\r\n" + c.line + "\r\n" + Prompt());
  }
}

TEST_F(WaitMessageTest, KeyTypedBeforeTheBeepDoesNotAcknowledge) {
  // 'x' was typed while the message was written; 'y' answers it; 'z' is
  // the next wait's.
  platform::UseFakeKeys("x", "yz");
  {
    testsupport::ConsoleCapture capture;
    probpaper::WaitMessage("m", "");
  }
  EXPECT_FALSE(platform::KeyWaiting());
  EXPECT_EQ(platform::ReadKey(0), 'z');
}

}  // namespace
