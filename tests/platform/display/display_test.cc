// The display seam: which backend graphics mode opens, when the screen and
// the keyboard let it refresh, and the keys it delivers. Backends that record
// what they are asked stand in for the registered ones.
#include "platform/display/display.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/display/backend.h"
#include "platform/input/keyboard.h"
#include "platform/screen/screen.h"
#include "platform/screen/screenconsole.h"
#include "support/errcapture.h"

namespace {

std::string journal;  // what the backends were asked, in order

class Recorder final : public platform::DisplayInterface {
 public:
  explicit Recorder(const char* name) : name_(name) {}

  bool opens = true;
  bool keys = false;
  bool whileDrawing = true;               // takes Refresh::kWhileDrawing
  std::vector<unsigned char> keysAtWait;  // one typed at each wait
  std::vector<unsigned char> keysAtPump;  // all typed by the first pump
  platform::ScreenView shown;             // the picture of the last show

  bool Open() override {
    Note("open");
    return opens;
  }
  void Show(const platform::ScreenView& view, platform::Refresh when) override {
    shown = view;
    const char* what = when == platform::Refresh::kNow    ? "now"
                       : when == platform::Refresh::kLast ? "last"
                                                          : "drawing";
    Note(std::string("show-") + what + (platform::TakeScreenChanges() ? "+" : ""));
  }
  void Close() override { Note("close"); }
  bool HasKeys() const override { return keys; }
  bool ShowsWhileDrawing() const override { return whileDrawing; }
  void Pump() override {
    for (unsigned char k : keysAtPump) platform::DisplayKey(k);
    keysAtPump.clear();
  }
  void Wait(int) override {
    Note("wait");
    if (!keysAtWait.empty()) {
      platform::DisplayKey(keysAtWait.front());
      keysAtWait.erase(keysAtWait.begin());
    }
  }

 private:
  void Note(const std::string& what) { journal += std::string(name_) + ":" + what + " "; }
  const char* name_;
};

Recorder first("first"), second("second");
platform::DisplayInterface& First() {
  return first;
}
platform::DisplayInterface& Second() {
  return second;
}
const platform::DisplayBackend kFakes[] = {{"first", First}, {"second", Second}};

// Keeps an environment variable as it was.
class SavedEnv {
 public:
  explicit SavedEnv(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) value_ = v;
  }
  ~SavedEnv() {
    if (value_)
      setenv(name_, value_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> value_;
};

class DisplayTest : public testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  void TearDown() override {
    platform::RestoreStartMode();
    platform::UseDisplayBackends({});
    platform::ResetDisplay();
    platform::ResetScreen();
  }

  // The recorders as new, nothing open, ZENTAVIO_DISPLAY unset.
  static void Fresh() {
    first = Recorder("first");
    second = Recorder("second");
    journal.clear();
    platform::ResetScreen();
    platform::ResetDisplay();
    platform::UseDisplayBackends(kFakes);
    unsetenv("ZENTAVIO_DISPLAY");
  }

  SavedEnv mode_{"ZENTAVIO_DISPLAY"};
};

TEST_F(DisplayTest, GraphicsModeOpensTheNamedOrTheFirstDisplayThatCan) {
  struct {
    const char* setting;  // ZENTAVIO_DISPLAY, null for unset
    bool firstOpens;
    const char* journal;
    bool warns;
  } cases[] = {
      {nullptr, true, "first:open first:show-now+ ", false},
      {"auto", true, "first:open first:show-now+ ", false},
      {"", true, "first:open first:show-now+ ", false},
      {nullptr, false, "first:open second:open second:show-now+ ", false},
      {"second", true, "second:open second:show-now+ ", false},
      // The named one or none: the screen is then in memory only.
      {"first", false, "first:open ", false},
      {"windwo", false, "first:open second:open second:show-now+ ", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "unset");
    Fresh();
    if (c.setting) setenv("ZENTAVIO_DISPLAY", c.setting, 1);
    first.opens = c.firstOpens;
    testsupport::ErrCapture err;
    EXPECT_TRUE(platform::SetVideoMode(platform::kGraphicsMode));
    EXPECT_EQ(journal, c.journal);
    const std::string warning = err.Text();
    if (c.warns) {
      EXPECT_EQ(warning,
                "zentavio: warning: ZENTAVIO_DISPLAY=windwo is not a display (auto, first, "
                "second): chosen as for auto\n");
    } else {
      EXPECT_EQ(warning, "");
    }
    platform::RestoreStartMode();
  }
}

TEST_F(DisplayTest, RefreshesWhileDrawingBeforeAKeyWaitAndAtTheEnd) {
  platform::UseFakeKeys("", "k");
  platform::SetVideoMode(platform::kGraphicsMode);
  EXPECT_EQ(journal, "first:open first:show-now+ ");

  // Pixels, plotted or not, give the display a look every 4096.
  journal.clear();
  platform::PlotPixel(5, 5, 3);
  for (int i = 0; i < platform::kPlotsPerRefresh - 2; ++i) platform::PlotPixel(-1, 0, 3);
  EXPECT_EQ(journal, "");
  platform::PlotPixel(-1, 0, 3);
  EXPECT_EQ(journal, "first:show-drawing+ ");

  // A console cell at once.
  journal.clear();
  platform::ScreenConsoleByte('A');
  EXPECT_EQ(journal, "first:show-drawing+ ");

  journal.clear();
  EXPECT_EQ(platform::ReadKey(0), 'k');
  EXPECT_EQ(journal, "first:show-now ");

  journal.clear();
  platform::PlotPixel(6, 6, 3);
  EXPECT_TRUE(platform::SetVideoMode(platform::kTextMode));
  EXPECT_EQ(journal, "first:show-last+ first:close ");

  // Nothing is open: nothing more is asked.
  journal.clear();
  platform::RestoreStartMode();
  EXPECT_EQ(platform::ReadKey('x'), 'x');
  platform::PlotPixel(6, 6, 3);
  EXPECT_EQ(journal, "");
}

// A display that shows nothing while drawing is not asked then, but still
// gets every change at the next key wait and at the end.
TEST_F(DisplayTest, ADisplayThatIgnoresDrawingIsAskedOnlyWhenItShows) {
  first.whileDrawing = false;
  platform::UseFakeKeys("", "k");
  platform::SetVideoMode(platform::kGraphicsMode);
  EXPECT_EQ(journal, "first:open first:show-now+ ");

  journal.clear();
  for (int i = 0; i < 3 * platform::kPlotsPerRefresh; ++i) platform::PlotPixel(i % 600, 7, 3);
  platform::DrawLine(0, 0, 639, 479, 2);
  platform::ScreenConsoleText("AB\r\n");
  EXPECT_EQ(journal, "");
  EXPECT_EQ(platform::ReadKey(0), 'k');
  EXPECT_EQ(journal, "first:show-now+ ");

  journal.clear();
  platform::ScreenConsoleByte('C');
  EXPECT_TRUE(platform::SetVideoMode(platform::kTextMode));
  EXPECT_EQ(journal, "first:show-last+ first:close ");

  // The next display to open is asked while drawing again, at each cell.
  journal.clear();
  second.opens = true;
  first.opens = false;
  platform::SetVideoMode(platform::kGraphicsMode);
  journal.clear();
  platform::ScreenConsoleText("DE");
  EXPECT_EQ(journal, "second:show-drawing+ second:show-drawing+ ");
}

TEST_F(DisplayTest, KeysOfTheDisplayComeWithTheInputsKeys) {
  first.keys = true;
  first.keysAtPump = {'a', 0, 0x48};
  first.keysAtWait = {'z'};
  platform::UseFakeKeys("", "s");
  platform::SetVideoMode(platform::kGraphicsMode);
  EXPECT_TRUE(platform::DisplayHasKeys());
  EXPECT_TRUE(platform::KeyWaiting());
  EXPECT_EQ(platform::ReadKey(1), 'a');
  EXPECT_EQ(platform::ReadKey(1), 0);
  EXPECT_EQ(platform::ReadKey(1), 0x48);
  EXPECT_EQ(platform::ReadKey(1), 's');
  // The input has ended: the wait goes on at the display.
  journal.clear();
  EXPECT_EQ(platform::ReadKey(1), 'z');
  EXPECT_EQ(journal, "first:show-now first:wait ");
}

TEST_F(DisplayTest, ADisplayWithoutKeysLeavesTheKeysToTheInput) {
  first.keysAtWait = {'z'};
  platform::UseFakeKeys("", "s");
  platform::SetVideoMode(platform::kGraphicsMode);
  EXPECT_FALSE(platform::DisplayHasKeys());
  EXPECT_EQ(platform::ReadKey(1), 's');
  EXPECT_EQ(platform::ReadKey(1), 1);
  EXPECT_EQ(journal.find("wait"), std::string::npos) << journal;
}

// A display shows the picture it was opened on, whatever the screen holds.
TEST_F(DisplayTest, ShowsThePictureItWasOpenedOn) {
  const std::uint8_t pixels[] = {1, 2, 3, 99, 4, 5, 6, 99};  // 3 x 2, a gap after each row
  const platform::Palette palette{};
  const platform::ScreenView picture = {pixels, 3, 2, 4, &palette};
  platform::OpenDisplay(picture);
  platform::RefreshDisplay(platform::Refresh::kNow);
  ASSERT_EQ(first.shown.pixels, pixels);
  EXPECT_EQ(first.shown.Row(1)[2], 6);
  EXPECT_EQ(first.shown.palette, &palette);
  platform::CloseDisplay();
  EXPECT_EQ(journal, "first:open first:show-now first:show-last first:close ");
}

// Graphics mode opens the display on the screen itself: what is drawn is
// what the display reads.
TEST_F(DisplayTest, GraphicsModeShowsTheScreen) {
  platform::SetVideoMode(platform::kGraphicsMode);
  platform::PlotPixel(5, 7, 12);
  platform::RefreshDisplay(platform::Refresh::kNow);
  const platform::ScreenView& view = first.shown;
  ASSERT_FALSE(view.Empty());
  EXPECT_EQ(view.width, platform::kScreenWidth);
  EXPECT_EQ(view.height, platform::kScreenHeight);
  EXPECT_EQ(view.Row(7)[5], 12);
  EXPECT_EQ(view.palette, &platform::kPalette);
}

using DisplayDeathTest = DisplayTest;

TEST_F(DisplayDeathTest, TheEndOfTheDisplayEndsTheRunWithStatus0) {
  EXPECT_EXIT(
      {
        platform::SetVideoMode(platform::kGraphicsMode);
        platform::EndOfDisplay();
      },
      testing::ExitedWithCode(0), "");
}

// The automatic choice always ends at a display that opens: none.
TEST(DisplayBackendsTest, EachHasANameOfItsOwnAndNoneComesLast) {
  const auto backends = platform::DisplayBackends();
  ASSERT_FALSE(backends.empty());
  EXPECT_STREQ(backends.back().name, "none");
  EXPECT_TRUE(backends.back().display().Open());
  for (size_t i = 0; i < backends.size(); ++i) {
    EXPECT_NE(std::strcmp(backends[i].name, "auto"), 0);
    for (size_t j = 0; j < i; ++j) EXPECT_STRNE(backends[i].name, backends[j].name);
  }
}

}  // namespace
