#include "platform/display/window/window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

#include "platform/runtime/runtime.h"
#include "platform/screen/screen.h"
#include "platform/sdl/sdl.h"
#include "support/run.h"

namespace {

// Keeps an environment variable as it was.
class SavedEnv {
 public:
  explicit SavedEnv(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) value_ = v;
  }
  ~SavedEnv() {
    if (value_) {
      setenv(name_, value_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> value_;
};

class HeadlessWindowTest : public testing::Test {
 protected:
  void SetUp() override { platform::ResetScreen(); }
  void TearDown() override {
    platform::RestoreStartMode();
    platform::ResetScreen();
  }

  // Graphics mode on: the framebuffer works, no window, SDL not even loaded.
  static void ExpectHeadless() {
    EXPECT_TRUE(platform::SetVideoMode(platform::kGraphicsMode));
    EXPECT_FALSE(platform::WindowOpen());
    EXPECT_FALSE(platform::SdlLoaded());
    platform::PlotPixel(3, 4, 9);
    platform::RefreshWindow(true);
    platform::RefreshWindow(false);
    platform::PumpWindow();
    platform::WaitWindow(100000);  // returns at once without a window
    EXPECT_EQ(platform::ReadPixel(3, 4), 9);
    platform::RestoreStartMode();
  }

  SavedEnv display_{"DISPLAY"}, wayland_{"WAYLAND_DISPLAY"}, mode_{"ZENTAVIO_DISPLAY"};
};

TEST_F(HeadlessWindowTest, NoneMeansNoWindowEvenWithADisplay) {
  setenv("DISPLAY", ":0", 1);
  setenv("ZENTAVIO_DISPLAY", "none", 1);
  ExpectHeadless();
}

TEST_F(HeadlessWindowTest, NoDisplayMeansNoWindow) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("ZENTAVIO_DISPLAY");
  ExpectHeadless();
  setenv("DISPLAY", "", 1);  // set but empty is no display either
  ExpectHeadless();
}

// In a child process: a failed SDL start leaves allocations of its libraries.
using HeadlessWindowDeathTest = HeadlessWindowTest;

TEST_F(HeadlessWindowDeathTest, DisplayThatCannotBeReachedFallsBackToHeadless) {
  setenv("DISPLAY", ":32765", 1);  // no server there
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("ZENTAVIO_DISPLAY");
  EXPECT_EXIT(
      {
        bool shown = platform::SetVideoMode(platform::kGraphicsMode);
        platform::PlotPixel(3, 4, 9);
        bool ok = shown && !platform::WindowOpen() && platform::ReadPixel(3, 4) == 9;
        platform::EndProgram(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// Under a virtual X server: the window shows the screen at its scale, keeps
// its aspect when resized, takes keys as a PC keyboard gives them, and closing
// it ends the run with status 0. The probe reports each check on a line.
TEST(WindowXvfbTest, ShowsTheScreenTakesKeysAndCloses) {
  for (const char* tool : {"xvfb-run", "xdotool", "import"}) {
    if (testsupport::FindProgram(tool).empty())
      GTEST_SKIP() << tool << " is missing: the window test needs xvfb-run (xvfb), xdotool and "
                   << "import (ImageMagick)";
  }
  testsupport::RunOptions options;
  options.env = {{"ZENTAVIO_DISPLAY", "auto"}, {"ZENTAVIO_SCALE", ""}};
  options.timeoutSeconds = 120;
  testsupport::RunResult r =
      testsupport::Run({testsupport::FindProgram("xvfb-run"), "-a", "-s", "-screen 0 1600x1200x24",
                        WINDOW_PROBE_BIN, testsupport::TempDir()},
                       options);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("FAIL"), std::string::npos) << r.out;
  for (const char* check :
       {"ok window opens with mode 12h", "ok one window titled Zentavio",
        "one window shown as it opens", "ok picture at scale 2", "ok drawing refreshes the window",
        "ok keys arrive", "ok resized window letterboxed", "ok text mode closes the window",
        "ok graphics and text mode in turn, 8 times",
        "ok a window destroyed by another client, then text mode: the run goes on",
        "ok window opens again", "ok picture at ZENTAVIO_SCALE=1",
        "ok closing the window ends the run, the window gone"})
    EXPECT_NE(r.out.find(check), std::string::npos) << check << "\n" << r.out << r.err;
}

}  // namespace
