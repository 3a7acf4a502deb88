// Drawing that counts its plots a batch at a time gives the display its looks
// exactly where single plots would: at the same plot, with the same pixels
// on the screen and the same word on whether they changed.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/backend.h"
#include "platform/display/display.h"
#include "platform/screen/screen.h"

namespace {

using Frame = std::array<std::uint8_t, platform::kScreenWidth * platform::kScreenHeight>;
using Points = std::vector<std::pair<int, int>>;

struct Look {
  bool changed;
  Frame pixels;
};
std::vector<Look> looks;  // what the display was shown while drawing

class Snapshots final : public platform::DisplayInterface {
 public:
  bool Open() override { return true; }
  void Show(const platform::ScreenView& view, platform::Refresh) override {
    Frame frame;
    for (int y = 0; y < view.height; ++y)
      std::copy_n(view.Row(y), view.width, frame.begin() + y * view.width);
    looks.push_back({platform::TakeScreenChanges(), frame});
  }
  void Close() override {}
};
Snapshots snapshots;
platform::DisplayInterface& Snap() {
  return snapshots;
}
const platform::DisplayBackend kSnap[] = {{"snap", Snap}};

class PlotBatchTest : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* v = std::getenv("ZENTAVIO_DISPLAY")) saved_ = v;
    unsetenv("ZENTAVIO_DISPLAY");
    platform::UseDisplayBackends(kSnap);
  }
  void TearDown() override {
    if (saved_) setenv("ZENTAVIO_DISPLAY", saved_->c_str(), 1);
    platform::RestoreStartMode();
    platform::UseDisplayBackends({});
    platform::ResetDisplay();
    platform::ResetScreen();
  }

  // Graphics mode on, a little drawn already, the display `before` plots
  // past its last look, and nothing changed since.
  static void Start(int before) {
    platform::ResetScreen();
    platform::ResetDisplay();
    platform::SetVideoMode(platform::kGraphicsMode);
    for (int x = 0; x < 640; x += 7) platform::PlotPixel(x, (x * 3) % 480, 5);
    platform::display.plotsSinceRefresh = before;
    (void)platform::TakeScreenChanges();
    looks.clear();
  }

  struct Outcome {
    std::vector<Look> looks;
    Frame pixels;
    int plotsAfter;
  };
  static Outcome Run(int before, const std::function<void()>& draw) {
    Start(before);
    draw();
    return {looks, platform::screen.pixels, platform::display.plotsSinceRefresh};
  }

  // How many plots `draw` makes.
  static int Plots(const std::function<void()>& draw) {
    Start(0);
    draw();
    return platform::display.plotsSinceRefresh;
  }

  // `draw` against its pixels plotted one at a time in `order`, with the
  // display's look falling on each of its plots in turn.
  static void ExpectSameLooks(const std::function<void()>& draw, const Points& order, int colour) {
    const int n = Plots(draw);
    ASSERT_EQ(n, static_cast<int>(order.size()));
    ASSERT_LT(n, platform::kPlotsPerRefresh);
    for (int before = platform::kPlotsPerRefresh - n - 1; before < platform::kPlotsPerRefresh;
         ++before) {
      SCOPED_TRACE("plots before " + std::to_string(before));
      const Outcome want = Run(before, [&] {
        for (auto [x, y] : order) platform::PlotPixel(x, y, colour);
      });
      const Outcome got = Run(before, draw);
      ASSERT_EQ(got.plotsAfter, want.plotsAfter);
      ASSERT_EQ(got.looks.size(), want.looks.size());
      for (std::size_t i = 0; i < got.looks.size(); ++i) {
        ASSERT_EQ(got.looks[i].changed, want.looks[i].changed);
        ASSERT_TRUE(got.looks[i].pixels == want.looks[i].pixels) << "look " << i;
      }
      ASSERT_TRUE(got.pixels == want.pixels);
    }
  }

  // The pixels of a line as it is drawn: from its left (upper) end, step k
  // drawn when bit (x1 + k) mod 16 of the style is 1, its major coordinate
  // on the screen.
  static Points LineOrder(int x1, int y1, int x2, int y2, std::uint16_t style) {
    Points order;
    const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    for (int k = 0; k <= steps; ++k) {
      const int x = x1 + (x2 - x1) * k / steps, y = y1 + (y2 - y1) * k / steps;
      const bool major =
          std::abs(x2 - x1) >= std::abs(y2 - y1) ? x >= 0 && x < 640 : y >= 0 && y < 480;
      if (major && ((style >> ((x1 + k) & 15)) & 1)) order.push_back({x, y});
    }
    return order;
  }

 private:
  std::optional<std::string> saved_;  // ZENTAVIO_DISPLAY as it was
};

TEST_F(PlotBatchTest, LinesLookWhereSinglePlotsWould) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
    std::uint16_t style;
  } cases[] = {
      {"row", 3, 10, 200, 10, 0xFFFF},
      {"broken row", 3, 10, 200, 10, 0x00FF},
      {"row off the screen", -40, 479, 700, 479, 0x0F0F},
      {"row above the screen", 10, -1, 120, -1, 0xFFFF},
      {"solid row over both edges", -40, 0, 700, 0, 0xFFFF},
      {"solid row drawn leftwards", 639, 33, 600, 33, 0xFFFF},
      {"solid row right of the screen", 640, 20, 900, 20, 0xFFFF},
      {"solid row left of the screen", -900, 20, -1, 20, 0xFFFF},
      {"column", 639, 0, 639, 300, 0x00FF},
      {"solid column over both edges", 0, -30, 0, 500, 0xFFFF},
      {"solid column drawn upwards", 17, 479, 17, 400, 0xFFFF},
      {"broken column drawn upwards", 18, 470, 18, -5, 0x3C1F},
      {"solid column left of the screen", -1, 10, -1, 200, 0xFFFF},
      {"solid column below the screen", 5, 480, 5, 900, 0xFFFF},
      {"diagonal", 600, 470, 400, 270, 0xFFFF},
      {"diagonal up", 10, 300, 110, 200, 0x3333},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto draw = [&] {
      platform::SetLineStyle(c.style);
      platform::DrawLine(c.x1, c.y1, c.x2, c.y2, 0x1C);
    };
    // The order walks from the left end whichever end comes first.
    const bool swap = c.x2 < c.x1 || (c.x2 == c.x1 && c.y2 < c.y1);
    const Points order = swap ? LineOrder(c.x2, c.y2, c.x1, c.y1, c.style)
                              : LineOrder(c.x1, c.y1, c.x2, c.y2, c.style);
    ExpectSameLooks(draw, order, 0x1C);
  }
}

TEST_F(PlotBatchTest, RowsLookWhereSinglePlotsWould) {
  struct Case {
    const char* name;
    int x, y, count;
  } cases[] = {{"inside", 100, 200, 32}, {"left edge", -5, 0, 16}, {"right edge", 630, 479, 16},
               {"below", 10, 480, 8},    {"above", 10, -1, 8},     {"beyond the right", 700, 5, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> colours(static_cast<std::size_t>(c.count));
    for (int i = 0; i < c.count; ++i) colours[static_cast<std::size_t>(i)] = (i * 5 % 3) ? 0x2B : 0;
    Points order;
    for (int i = c.count - 1; i >= 0; --i) order.push_back({c.x + i, c.y});
    // Single plots of a row of colours: replayed with each pixel's colour.
    const int n = Plots([&] { platform::PlotRow(c.x, c.y, colours.data(), c.count); });
    ASSERT_EQ(n, c.count);
    for (int before = platform::kPlotsPerRefresh - n - 1; before < platform::kPlotsPerRefresh;
         ++before) {
      SCOPED_TRACE(before);
      const Outcome want = Run(before, [&] {
        for (int i = c.count - 1; i >= 0; --i)
          platform::PlotPixel(c.x + i, c.y, colours[static_cast<std::size_t>(i)]);
      });
      const Outcome got =
          Run(before, [&] { platform::PlotRow(c.x, c.y, colours.data(), c.count); });
      ASSERT_EQ(got.plotsAfter, want.plotsAfter);
      ASSERT_EQ(got.looks.size(), want.looks.size());
      for (std::size_t i = 0; i < got.looks.size(); ++i) {
        ASSERT_EQ(got.looks[i].changed, want.looks[i].changed);
        ASSERT_TRUE(got.looks[i].pixels == want.looks[i].pixels);
      }
      ASSERT_TRUE(got.pixels == want.pixels);
    }
  }
}

// The order of an ellipse's plots is its own; what must hold is the look at
// the right plot, with no more than the plots before it on the screen.
TEST_F(PlotBatchTest, EllipsesLookAtTheSamePlot) {
  struct Case {
    const char* name;
    int x, y, rx, ry;
  } cases[] = {{"circle", 320, 240, 9, 9},
               {"touching the left and top", 6, 4, 6, 4},
               {"over the bottom right", 636, 478, 7, 5},
               {"flat", 10, 20, 12, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto draw = [&] { platform::DrawEllipse(c.x, c.y, c.rx, c.ry, 0x3A); };
    const int n = Plots(draw);
    Start(0);
    const Frame base = platform::screen.pixels;
    const Outcome whole = Run(0, draw);
    ASSERT_TRUE(whole.looks.empty());
    for (int before = platform::kPlotsPerRefresh - n - 1; before < platform::kPlotsPerRefresh;
         ++before) {
      SCOPED_TRACE(before);
      const Outcome got = Run(before, draw);
      const int ahead = platform::kPlotsPerRefresh - 1 - before;  // plots before the look
      ASSERT_EQ(got.plotsAfter, before + n < platform::kPlotsPerRefresh
                                    ? before + n
                                    : before + n - platform::kPlotsPerRefresh);
      ASSERT_EQ(got.looks.size(), ahead < n ? 1u : 0u);
      ASSERT_TRUE(got.pixels == whole.pixels);
      if (got.looks.empty()) continue;
      // Each pixel as it was before or as the ellipse leaves it; no more of
      // them new than there were plots before the look.
      const Frame& seen = got.looks[0].pixels;
      int fresh = 0;
      for (std::size_t i = 0; i < seen.size(); ++i) {
        ASSERT_TRUE(seen[i] == base[i] || seen[i] == whole.pixels[i]) << "pixel " << i;
        if (seen[i] != base[i]) ++fresh;
      }
      if (fresh > 0) {
        ASSERT_TRUE(got.looks[0].changed);
      }
      ASSERT_LE(fresh, ahead) << "more on the screen than was plotted before the look";
    }
  }
}

}  // namespace
