// Console text: byte for byte when redirected; on a terminal no text byte
// can act as a control sequence, and a UTF-8 terminal gets UTF-8.
#include "platform/console/console.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/text/consoletext.h"
#include "support/sjis.h"
#include "support/console_capture.h"

namespace {

using platform::TextMode;

// The first flag stands for a terminal, the second for UTF-8; the four constants cover each
// combination.
constexpr TextMode kRedirected{false, false};
constexpr TextMode kSjisTerminal{true, false};
constexpr TextMode kUtf8Terminal{true, true};
constexpr TextMode kUtf8File{false, true};

// One encoder serves all the pieces, so a lead byte that ends one piece can meet its trail byte in
// the next. With `finish` false, a byte still held at the end stays out of the result.
std::string Encode(TextMode mode, const std::vector<std::string>& pieces, bool finish = true) {
  platform::TextEncoder encoder{mode};
  std::string out;
  for (const std::string& piece : pieces) platform::EncodeText(encoder, piece, out);
  if (finish) platform::FinishText(encoder, out);
  return out;
}

// Each piece is a write of its own, so where the text is cut is part of the case.
struct EncodeCase {
  const char* name;
  TextMode mode;
  std::vector<std::string> pieces;
  std::string out;
};

TEST(ConsoleTest, TextEncoding) {
  const std::string sjis = testsupport::Sjis("確認 したら、ｶﾀｶﾅ");
  const std::string utf8 = "確認 したら、ｶﾀｶﾅ";
  // On a terminal ESC, BEL, BS, TAB and DEL each become '?', while CR LF passes; hence the four
  // question marks after the 'b' in the expected text.
  const std::string controls = "a\x1b[2Jb\a\b\t\x7f\r\n";
  // The length is given because a string built from the literal alone would end at the NUL.
  const std::string nul("x\0y", 3);
  // In the split cases the bytes 8A AE 91 53 form two characters, and both are cut by a write
  // boundary; the 'S' is the trail byte 53h, not a letter. A lead byte followed by CR gives one
  // '?' and the CR survives, whereas the well-formed pair 85 40 that maps to no character gives
  // one '?' for both bytes.
  const EncodeCase cases[] = {
      {"redirected: every byte", kRedirected, {sjis + controls + nul}, sjis + controls + nul},
      {"sjis terminal: controls shown",
       kSjisTerminal,
       {sjis + controls + nul},
       sjis + "a?[2Jb????\r\n" + "x?y"},
      {"utf8 terminal", kUtf8Terminal, {sjis + controls}, utf8 + "a?[2Jb????\r\n"},
      {"utf8 file keeps control bytes", kUtf8File, {sjis + controls}, utf8 + controls},
      {"lead byte split across writes", kUtf8Terminal, {"\x8a", "\xae\x91", "S"}, "完全"},
      {"lead byte without a trail", kUtf8Terminal, {"\x8a\r\n"}, "?\r\n"},
      {"lead byte at the very end", kUtf8Terminal, {"ab\x8a"}, "ab?"},
      {"bytes of no character", kUtf8Terminal, {"\x80\xa0\xfd\xfe\xff"}, "?????"},
      {"double-byte code of no character", kUtf8Terminal, {"\x85\x40z"}, "?z"},
      {"ASCII as it is", kUtf8Terminal, {"\\~ 0-9 [%]"}, "\\~ 0-9 [%]"},
      // A terminal of another locale gets the Shift-JIS bytes, but never one
      // that an 8-bit terminal would take for a C1 control (9Bh is CSI).
      {"sjis terminal: a lone lead byte",
       kSjisTerminal,
       {"\x9b"
        "2J"},
       "?2J"},
      {"sjis terminal: bytes of no character", kSjisTerminal, {"\x80\xa0\xfd\xfe\xff"}, "?????"},
      {"sjis terminal: pairs split across writes",
       kSjisTerminal,
       {"\x8a", "\xae\x91", "S"},
       "\x8a\xae\x91S"},
      {"sjis terminal: a lead byte at the end", kSjisTerminal, {"ab\x8a"}, "ab?"},
  };
  for (const EncodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Encode(c.mode, c.pieces), c.out);
  }
  // Until the end, a split lead byte waits for its trail byte.
  EXPECT_EQ(Encode(kUtf8Terminal, {"a\x8a"}, false), "a");
}

TEST(ConsoleTest, TerminalGetsSafeTextAndTheCursorSequence) {
  std::string shown;
  {
    testsupport::ConsoleCapture capture(kUtf8Terminal);
    platform::ConsoleWrite("A\x1b[31m");
    // The ESC in the text above turns into '?', but the same byte passes unchanged through
    // ConsoleControl, which is how the cursor sequence reaches a terminal.
    for (char c : std::string("\x1b[1;21f")) platform::ConsoleControl(c);
    // Two writes share one encoder state: 8A is held until AE arrives, and together they show as
    // one character.
    platform::ConsoleWrite("\x8a");
    platform::ConsoleWrite("\xae\r\n");
    shown = capture.Text();
  }
  EXPECT_EQ(shown, "A?[31m\x1b[1;21f完\r\n");
}

// Sink has no parameter for a destination, so the bytes collect here, and a test must clear the
// string before use.
std::string sinkBytes;
void Sink(unsigned char byte) {
  sinkBytes.push_back(static_cast<char>(byte));
}

TEST(ConsoleTest, ScreenSinkGetsEveryByteUnchanged) {
  sinkBytes.clear();
  std::string shown;
  {
    testsupport::ConsoleCapture capture(kUtf8Terminal);
    platform::SetConsoleScreenSink(Sink);
    // The sink receives the bytes before any encoding, BEL included, while the terminal gets the
    // UTF-8 character and a '?'.
    platform::ConsoleWrite("\x8a\xae\x07");
    platform::ConsoleControl('\x1b');
    platform::ConsoleWriteByte('x');
    // Without a sink, text goes to the terminal alone. Removing it here also keeps the console
    // output of later tests out of sinkBytes.
    platform::SetConsoleScreenSink(nullptr);
    platform::ConsoleWrite("not on the screen");
    shown = capture.Text();
  }
  EXPECT_EQ(sinkBytes, "\x8a\xae\x07\x1bx");
  EXPECT_EQ(shown, "完?\x1bxnot on the screen");
}

// The alternate screen drawn again: what went there, the terminal's own
// bytes only where asked; while an image shows the text, none of it leaves.
TEST(ConsoleTest, ScreenTextIsKeptAndSentAgain) {
  std::string shown;
  {
    testsupport::ConsoleCapture capture(kUtf8Terminal);
    platform::ConsoleWrite("before ");
    platform::KeepScreenText(true);
    // No trail byte follows: the control sequence comes next and turns the held lead byte into
    // '?', and it is this '?' that is sent again later.
    platform::ConsoleWrite("\x8a");
    for (char c : std::string("\x1b[5;1f")) platform::ConsoleControl(c);
    // Without the second argument the bytes go out once and are not kept, so a resend has the hint
    // but not the image.
    platform::ConsoleTerminalBytes("<image>");
    platform::ConsoleTerminalBytes("<hint>", true);
    platform::ConsoleWrite("\x8a\xae|");
    platform::ResendScreenText();
    platform::HoldScreenText(true);
    // Held text is kept but not sent; it first appears at the end of the resend that follows the
    // release.
    platform::ConsoleWrite("held|");
    platform::ResendScreenText();  // the image shows it: nothing
    platform::HoldScreenText(false);
    platform::ResendScreenText();
    platform::KeepScreenText(false);
    // Keeping has ended, so this resend adds nothing between "held|" and "after".
    platform::ResendScreenText();
    platform::ConsoleWrite("after");
    shown = capture.Text();
  }
  const std::string kept = "?\x1b[5;1f<hint>完|";
  EXPECT_EQ(shown, "before ?\x1b[5;1f<image><hint>完|" + kept + kept + "held|after");
}

TEST(ConsoleTest, LongTextLeavesWhole) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "\x8a\xae";
  testsupport::ConsoleCapture capture(kUtf8Terminal);
  // Seven is odd and each character has two bytes, so every other write ends on a lead byte that
  // the next one must complete.
  for (size_t i = 0; i < text.size(); i += 7) platform::ConsoleWrite(text.substr(i, 7));
  std::string want;
  for (int i = 0; i < 3000; ++i) want += "完";
  EXPECT_EQ(capture.Text(), want);
}

TEST(ConsoleTest, EncodingSettingOfAHandle) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  struct {
    const char* setting;
    bool utf8;
  } cases[] = {{"sjis", false}, {"utf8", true}, {"auto", false}, {"bogus", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    setenv("ZENTAVIO_ENCODING", c.setting, 1);
    // A pipe is no terminal whatever the setting says. Only "utf8" selects UTF-8 here; "auto", an
    // unknown name and an empty value all give Shift-JIS.
    TextMode mode = platform::DetectTextMode(fds[1]);
    EXPECT_FALSE(mode.terminal);
    EXPECT_EQ(mode.utf8, c.utf8);
  }
  unsetenv("ZENTAVIO_ENCODING");
  EXPECT_FALSE(platform::DetectTextMode(fds[1]).utf8) << "a pipe gets Shift-JIS";
  close(fds[0]);
  close(fds[1]);
}

TEST(ConsoleTest, LocaleTextBecomesShiftJis) {
  // In a locale that is not UTF-8 the bytes come back unchanged, even FF. The literals are split
  // because an 'f' right after \x83 would be read as another hex digit.
  if (!platform::LocaleIsUtf8()) {
    EXPECT_EQ(platform::LocaleTextToSjis("\x83"
                                         "f\xff"),
              "\x83"
              "f\xff");
    GTEST_SKIP() << "the conversion needs a UTF-8 locale (LC_ALL=C.UTF-8)";
  }
  EXPECT_EQ(platform::LocaleTextToSjis("データ.DAT"), testsupport::Sjis("データ.DAT"));
  EXPECT_EQ(platform::LocaleTextToSjis("ｶ"), "\xb6");
  // A character that Shift-JIS lacks gives one '?' however many bytes it has: two for the first
  // here, four for the second.
  EXPECT_EQ(platform::LocaleTextToSjis("é😀x"), "??x");
  // An incomplete sequence, by contrast, gives one '?' for each byte.
  EXPECT_EQ(platform::LocaleTextToSjis("\xe3\x83"), "??");
}

}  // namespace
