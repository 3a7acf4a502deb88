// Keys: what a poll sees, what a wait reads, the end of scripted input, and
// the PC codes of a terminal's arrow and function keys.
#include "platform/input/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/keysequences.h"

namespace {

using Keys = std::vector<unsigned char>;

// Tests two layers of key input: DecodeTerminalKeys, which turns terminal bytes into PC codes, and
// the queue behind KeyWaiting, ReadKey, PushKey and DiscardWaitingKeys. The decoder removes what
// it has used from its byte string and appends to the key list, so a caller can add more bytes and
// call again. The queue is state shared by those calls, which is why each test of it starts with
// UseFakeKeys.
struct DecodeCase {
  const char* name;
  std::string bytes;
  Keys keys;
};

TEST(KeyboardTest, TerminalKeysBecomePcCodes) {
  // A key without a character takes two codes, 0 and then its scan code: the up arrow is 0, 0x48.
  // An unknown sequence leaves only its Esc, while a cut-off one at the end of input comes out
  // byte by byte. Terminal replies vanish even when cut off. The question mark tells the reply
  // ending in S from shifted F4.
  const DecodeCase cases[] = {
      {"plain keys", "hL\r", {'h', 'L', 0x0D}},
      {"arrows", "\x1b[A\x1b[B\x1b[D\x1b[C", {0, 0x48, 0, 0x50, 0, 0x4B, 0, 0x4D}},
      {"application arrows", "\x1bOA\x1bOD", {0, 0x48, 0, 0x4B}},
      {"F1 to F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {0, 0x3B, 0, 0x3C, 0, 0x3D, 0, 0x3E}},
      {"F5 to F10",
       "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       {0, 0x3F, 0, 0x40, 0, 0x41, 0, 0x42, 0, 0x43, 0, 0x44}},
      {"F1 as vt220", "\x1b[11~", {0, 0x3B}},
      {"Linux console F1 and F5", "\x1b[[A\x1b[[E", {0, 0x3B, 0, 0x3F}},
      {"editing keys", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {0, 0x52, 0, 0x53, 0, 0x49, 0, 0x51}},
      {"home and end",
       "\x1b[H\x1b[F\x1b[1~\x1b[4~\x1bOH\x1bOF",
       {0, 0x47, 0, 0x4F, 0, 0x47, 0, 0x4F, 0, 0x47, 0, 0x4F}},
      {"modified arrow", "\x1b[1;5A", {0, 0x48}},
      {"lone Esc", "\x1b", {0x1B}},
      {"Esc then a letter", "\x1bq", {0x1B, 'q'}},
      {"two Esc", "\x1b\x1b", {0x1B, 0x1B}},
      {"sequence of no PC key", "\x1b[99~x", {0x1B, 'x'}},
      {"cut-off sequence at the end", "\x1b[1", {0x1B, '[', '1'}},
      {"backspace", "\x7f", {0x08}},
      // The terminal's late answers to the program's questions are no keys.
      {"device attributes", "a\x1b[?63;1;2;3;4;6;9;15;16;17;18;21;22;28;29cb", {'a', 'b'}},
      {"size in pixels", "\x1b[4;10000;20000tL", {'L'}},
      {"largest sixel image", "\x1b[?2;0;1000;1000S", {}},
      {"kitty graphics answer", "\x1b_Gi=31;EINVAL:bad\x1b\\h", {'h'}},
      {"cut-off answer at the end", "\x1b[?63;1;2", {}},
      {"Esc and underscore", "\x1b_x", {0x1B, '_', 'x'}},
      {"shifted F4 is a key", "\x1b[1;2S", {0, 0x3E}},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, because the decoder consumes the string it is given and the table is const.
    std::string bytes = c.bytes;
    Keys keys;
    // True says that no more bytes will come, so nothing may be held back and the string must end
    // up empty.
    platform::DecodeTerminalKeys(bytes, true, keys);
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(bytes, "");
  }
}

TEST(KeyboardTest, CutOffSequenceWaitsForTheRest) {
  std::string bytes = "a\x1b[1";
  Keys keys;
  platform::DecodeTerminalKeys(bytes, false, keys);
  EXPECT_EQ(keys, Keys{'a'});
  EXPECT_EQ(bytes, "\x1b[1");
  // Completes ESC [ 1 5 ~, which is F5. The 'a' of the first call is still in the list, as keys
  // are added and not replaced.
  bytes += "5~";
  platform::DecodeTerminalKeys(bytes, false, keys);
  EXPECT_EQ(keys, (Keys{'a', 0, 0x3F}));
  EXPECT_EQ(bytes, "");
  // Alone, Esc could be the start of a sequence, so it waits here; with the flag set to true the
  // same byte becomes the Esc key.
  bytes = "\x1b";
  keys.clear();
  platform::DecodeTerminalKeys(bytes, false, keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(bytes, "\x1b");
}

TEST(KeyboardTest, CutOffAnswerWaitsForTheRest) {
  // The cuts fall inside the attributes, inside the kitty reply, and between the two bytes of its
  // terminator, where the last Esc must not be taken for a key.
  for (std::string start : {"\x1b[?6", "\x1b_Gi=31;O", "\x1b_Gi=31;OK\x1b"}) {
    SCOPED_TRACE(start);
    std::string bytes = "x" + start;
    Keys keys;
    platform::DecodeTerminalKeys(bytes, false, keys);
    EXPECT_EQ(keys, Keys{'x'});
    EXPECT_EQ(bytes, start);
    EXPECT_TRUE(platform::TerminalAnswerUnderway(bytes));
  }
  // Half a function key is held back as well, but it is not a reply.
  EXPECT_FALSE(platform::TerminalAnswerUnderway("\x1b[1"));
}

TEST(KeyboardTest, WaitingKeysAndKeysTypedAtWaits) {
  // The first string is waiting from the start; the second is handed out only when a ReadKey finds
  // nothing waiting.
  platform::UseFakeKeys("ab", "xy");
  EXPECT_TRUE(platform::KeyWaiting());
  EXPECT_EQ(platform::ReadKey(0x0D), 'a');
  EXPECT_EQ(platform::ReadKey(0x0D), 'b');
  // Scripted keys are never seen waiting, so nothing drops them.
  EXPECT_FALSE(platform::KeyWaiting());
  // Nothing is waiting at this point, so "xy" must come through untouched.
  platform::DiscardWaitingKeys();
  EXPECT_EQ(platform::ReadKey(0x0D), 'x');
  EXPECT_EQ(platform::ReadKey(0x0D), 'y');
  // At the end of the input every wait goes on with its own key.
  EXPECT_EQ(platform::ReadKey(0x0D), 0x0D);
  // The argument of ReadKey is what it returns once the script is used up, so a program waiting
  // for Esc gets its Esc and does not hang.
  EXPECT_EQ(platform::ReadKey(0x1B), 0x1B);
  EXPECT_EQ(platform::ReadKey('E'), 'E');
}

TEST(KeyboardTest, DiscardDropsOnlyWaitingKeys) {
  platform::UseFakeKeys("abc", "z");
  platform::DiscardWaitingKeys();
  EXPECT_FALSE(platform::KeyWaiting());
  EXPECT_EQ(platform::ReadKey(0), 'z');
}

TEST(KeyboardTest, PushedKeysComeFirst) {
  platform::UseFakeKeys("", "s");
  // The two halves of an up arrow, which must come out in the order they were pushed and ahead of
  // the scripted 's'.
  platform::PushKey(0);
  platform::PushKey(0x48);
  EXPECT_TRUE(platform::KeyWaiting());
  EXPECT_EQ(platform::ReadKey(1), 0);
  EXPECT_EQ(platform::ReadKey(1), 0x48);
  EXPECT_EQ(platform::ReadKey(1), 's');
  // The 1 appears nowhere in the script, so getting it back proves that both the pushed and the
  // scripted keys are gone.
  EXPECT_EQ(platform::ReadKey(1), 1);
}

}  // namespace
