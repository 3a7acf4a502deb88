// Which protocol and how large: the terminal's answers, its size in pixels,
// the scale asked for, and whether ZENTAVIO_DISPLAY=terminal forced the choice.
#include <gtest/gtest.h>

#include <string>

#include "platform/display/terminal/terminal.h"
#include "platform/screen/screen.h"

namespace {

using platform::TerminalGraphics;

// Drives ChooseTerminalGraphics with a table of terminals and then checks the bytes that
// TerminalImage wraps around a picture. Each row carries both the inputs and the expected protocol
// and scale; the parameterised test turns it into a TerminalAnswers and a TerminalSize. The last
// two tests need no table: they check the cursor handling around an image and the length of the
// hint shown without one.
struct ChoiceCase {
  const char* name;
  bool sixel, kitty, forced;
  int width, height, row;
  int requestedScale;  // 0: none asked for
  TerminalGraphics graphics;
  int scale;
  // Zero stands for a terminal that named no limit. Sixel then counts as limited to 1000 x 1000,
  // so a sixel row that expects an automatic scale of 2 has to give a larger size here.
  int sixelWidth = 0, sixelHeight = 0;  // the largest sixel image
};

class ChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ChoiceTest, Chooses) {
  const ChoiceCase& c = GetParam();
  platform::TerminalAnswers answers;
  // Every row is a terminal that did reply, so kNone in the first row comes from the lack of both
  // protocols, not from silence.
  answers.attributes = true;
  answers.sixel = c.sixel;
  answers.kitty = c.kitty;
  answers.sixelWidth = c.sixelWidth;
  answers.sixelHeight = c.sixelHeight;
  platform::TerminalChoice choice = platform::ChooseTerminalGraphics(
      answers, platform::TerminalSize{c.width, c.height, c.row}, c.forced, c.requestedScale);
  EXPECT_EQ(choice.graphics, c.graphics);
  EXPECT_EQ(choice.scale, c.scale);
}

// One text row is kept free below the picture. For a 640 x 480 screen, 1300 x 985 with 20-pixel
// rows leaves 965 lines, enough for 2 x 480 = 960; a height of 970 leaves 950, so the scale drops
// to 1. A requested scale overrides both the window and the sixel limit, and the automatic scale
// stops at 16 even where 100000 pixels would hold far more.
INSTANTIATE_TEST_SUITE_P(
    Terminals, ChoiceTest,
    testing::Values(
        ChoiceCase{"no_images", false, false, false, 0, 0, 0, 0, TerminalGraphics::kNone, 1},
        ChoiceCase{"forced_is_sixel", false, false, true, 0, 0, 0, 0, TerminalGraphics::kSixel, 1},
        ChoiceCase{"kitty_first", true, true, false, 0, 0, 0, 0, TerminalGraphics::kKitty, 1},
        ChoiceCase{"size_unknown", true, false, false, 0, 0, 0, 0, TerminalGraphics::kSixel, 1},
        // 1920 x 1080 with 20-pixel rows: three times across, only twice down.
        ChoiceCase{"height_limits", true, false, false, 1920, 1080, 20, 0, TerminalGraphics::kSixel,
                   2, 2000, 2000},
        ChoiceCase{"fits_twice", false, true, false, 1300, 985, 20, 0, TerminalGraphics::kKitty, 2},
        ChoiceCase{"row_to_spare", false, true, false, 1300, 970, 20, 0, TerminalGraphics::kKitty,
                   1},
        // A sixel terminal that does not say takes 1000 x 1000, as xterm does.
        ChoiceCase{"sixel_untold", true, false, false, 1920, 1080, 20, 0, TerminalGraphics::kSixel,
                   1},
        ChoiceCase{"too_small", true, false, false, 400, 300, 15, 0, TerminalGraphics::kSixel, 1},
        ChoiceCase{"setting", true, false, false, 400, 300, 15, 3, TerminalGraphics::kSixel, 3},
        // xterm's 1000 x 1000 takes the screen once, whatever the window.
        ChoiceCase{"largest_sixel", true, false, false, 3000, 2000, 20, 0, TerminalGraphics::kSixel,
                   1, 1000, 1000},
        ChoiceCase{"largest_sixel_setting", true, false, false, 3000, 2000, 20, 3,
                   TerminalGraphics::kSixel, 3, 1000, 1000},
        ChoiceCase{"largest_sixel_not_kitty", false, true, false, 3000, 2000, 20, 0,
                   TerminalGraphics::kKitty, 4, 1000, 1000},
        ChoiceCase{"huge_window", false, true, false, 100000, 100000, 20, 0,
                   TerminalGraphics::kKitty, 16}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST(TerminalImageBytesTest, PlacedAtHomeWithTheCursorKept) {
  std::vector<std::uint8_t> pixels(4 * 2, 7);
  for (TerminalGraphics g : {TerminalGraphics::kSixel, TerminalGraphics::kKitty}) {
    std::string bytes =
        platform::TerminalImage(g, platform::ViewOf(pixels, 4, 2, platform::kPalette), 1);
    // The literal is split because a hex escape swallows every hex digit after it, and 7 is one.
    // ESC 7 saves the cursor and ESC [ H moves it home, before any image data.
    EXPECT_EQ(bytes.rfind("\x1b"
                          "7\x1b[H",
                          0),
              0u);
    EXPECT_EQ(bytes.substr(bytes.size() - 4),
              "\x1b\\\x1b"
              "8");
  }
  EXPECT_EQ(platform::TerminalImage(TerminalGraphics::kNone,
                                    platform::ViewOf(pixels, 4, 2, platform::kPalette), 1),
            "");
}

TEST(TerminalImageBytesTest, HintFitsTheBottomRow) {
  // The cast gives the braced list one element type; a bare nullptr beside string literals would
  // not compile. Null, empty and a real path must each leave the hint inside 80 columns, counted
  // from kHintColumn.
  for (const char* screen : {static_cast<const char*>(nullptr), "", "out/s.png"})
    EXPECT_LT(platform::NoImageHint(screen).size() + platform::kHintColumn, 80u);
}

}  // namespace
