#include "platform/display/terminal/terminal.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/console/alternatescreen.h"
#include "platform/console/console.h"
#include "platform/display/backend.h"
#include "platform/display/terminal/kitty.h"
#include "platform/display/terminal/sixel.h"
#include "platform/input/keyboard.h"
#include "platform/screen/screen.h"

namespace platform {
namespace {

constexpr int kUntoldSixelSize = 1000;
// Long enough for a terminal over a slow link; the device attributes end it
// at once on any terminal that answers.
constexpr int kAnswerWaitMs = 1000;

bool Forced() {
  const char* name = std::getenv("ZENTAVIO_DISPLAY");
  return name && std::strcmp(name, "terminal") == 0;
}

bool CanAsk() {
  if (isatty(0) != 1 || isatty(1) != 1) return false;
  // Neither shows images, and the Linux console would print the kitty query.
  const char* term = std::getenv("TERM");
  if (term && (std::strcmp(term, "dumb") == 0 || std::strcmp(term, "linux") == 0)) return false;
  // The keyboard takes the terminal unbuffered and without echo (and gives it
  // back on every way out), so that the answers neither wait for Enter nor
  // show; keys typed meanwhile go the way of keys typed while drawing.
  KeyWaiting();
  termios now;
  return tcgetattr(0, &now) == 0 && !(now.c_lflag & (ICANON | ECHO));
}

TerminalSize WindowSize(const TerminalAnswers& answers) {
  TerminalSize size;
  winsize ws{};
  if (ioctl(1, TIOCGWINSZ, &ws) == 0 && ws.ws_xpixel > 0 && ws.ws_ypixel > 0) {
    size.widthPx = ws.ws_xpixel;
    size.heightPx = ws.ws_ypixel;
  } else {
    size.widthPx = answers.widthPx;
    size.heightPx = answers.heightPx;
  }
  if (ws.ws_row > 0) size.rowPx = size.heightPx / ws.ws_row;
  return size;
}

struct TerminalState {
  bool asked = false;
  TerminalAnswers answers;
  TerminalChoice choice;
  bool shown = false;      // an image of this graphics mode is on the terminal
  bool hinted = false;     // the line about where the graphs are
  unsigned redraws = 0;    // of the alternate screen, when the image was last sent
  bool holdsText = false;  // the image shows the console's text
  bool opening = false;    // the refresh as graphics mode opens is still to come
};
TerminalState terminalDisplay;

void Hint() {
  if (terminalDisplay.hinted || isatty(1) != 1) return;
  terminalDisplay.hinted = true;
  // On the bottom row, right of the console text there (the statistics
  // block, columns 0 to 21), in the terminal's text only: the screen does not
  // get it.
  std::string bytes =
      "\x1b"
      "7\x1b[30;" +
      std::to_string(kHintColumn + 1) + "H";
  bytes += NoImageHint(std::getenv("ZENTAVIO_SCREEN"));
  bytes +=
      "\x1b"
      "8";
  ConsoleTerminalBytes(bytes, true);
}

class TerminalBackend final : public DisplayInterface {
 public:
  bool Open() override {
    const bool forced = Forced();
    if (!terminalDisplay.asked) {
      terminalDisplay.asked = true;
      if (CanAsk()) {
        ConsoleFlush();  // the questions go to the screen graphics mode opened
        terminalDisplay.answers = AskTerminal(0, 1, kAnswerWaitMs);
        // A terminal that does not know a question may have shown it as text.
        if (OnAlternateScreen()) ConsoleTerminalBytes("\x1b[H\x1b[2J");
      }
    }
    terminalDisplay.choice = ChooseTerminalGraphics(
        terminalDisplay.answers, WindowSize(terminalDisplay.answers), forced, RequestedScale());
    if (terminalDisplay.choice.graphics == TerminalGraphics::kNone) {
      Hint();
      return false;
    }
    terminalDisplay.shown = false;
    terminalDisplay.opening = true;
    terminalDisplay.redraws = AlternateScreenRedraws();
    // The image shows the console's text, at the screen's cells: the
    // terminal's own, of another size, would stand beside it or below.
    HoldScreenText(true);
    terminalDisplay.holdsText = true;
    return true;
  }

  // An image costs the terminal far more than a window's refresh: it is sent
  // when a key is waited for and at the end, not while the drawing goes on.
  void Show(const ScreenView& view, Refresh when) override {
    if (when == Refresh::kWhileDrawing) return;
    // The cleared screen as graphics mode opens is worth no image: the
    // drawing comes at once, and its image with the wait for a key.
    if (std::exchange(terminalDisplay.opening, false) && when == Refresh::kNow) return;
    const bool changed = TakeScreenChanges();
    const bool redrawn = terminalDisplay.redraws != AlternateScreenRedraws();
    if (!changed && !redrawn && terminalDisplay.shown) return;
    if (redrawn) {  // after a stop, or at a new size of the window
      terminalDisplay.redraws = AlternateScreenRedraws();
      terminalDisplay.choice.scale =
          ChooseTerminalGraphics(terminalDisplay.answers, WindowSize(terminalDisplay.answers),
                                 Forced(), RequestedScale())
              .scale;
    }
    terminalDisplay.shown = true;
    std::string bytes =
        TerminalImage(terminalDisplay.choice.graphics, view, terminalDisplay.choice.scale);
    if (bytes.empty() && terminalDisplay.holdsText) {  // no image after all: the text instead
      terminalDisplay.holdsText = false;
      HoldScreenText(false);
      ResendScreenText();
    }
    ConsoleTerminalBytes(bytes);
    ConsoleFlush();
  }

  void Close() override {
    terminalDisplay.shown = false;
    terminalDisplay.holdsText = false;
    HoldScreenText(false);
  }
  void Reset() override { ResetTerminalDisplay(); }
};

}  // namespace

TerminalChoice ChooseTerminalGraphics(const TerminalAnswers& answers, const TerminalSize& size,
                                      bool forced, int requestedScale) {
  TerminalChoice choice;
  if (answers.kitty)
    choice.graphics = TerminalGraphics::kKitty;
  else if (answers.sixel || forced)
    choice.graphics = TerminalGraphics::kSixel;
  if (requestedScale >= 1 && requestedScale <= kMaxDisplayScale) {
    choice.scale = requestedScale;
    return choice;
  }
  if (size.widthPx > 0 && size.heightPx > 0) {
    int across = size.widthPx / kScreenWidth;
    int down = (size.heightPx - size.rowPx) / kScreenHeight;
    choice.scale = std::clamp(std::min(across, down), 1, kMaxDisplayScale);
  }
  // A terminal drops a sixel image beyond its largest. xterm does not say
  // which that is and takes 1000 by 1000 unless told otherwise.
  if (choice.graphics == TerminalGraphics::kSixel) {
    bool told = answers.sixelWidth > 0 && answers.sixelHeight > 0;
    int width = told ? answers.sixelWidth : kUntoldSixelSize;
    int height = told ? answers.sixelHeight : kUntoldSixelSize;
    int fit = std::min(width / kScreenWidth, height / kScreenHeight);
    choice.scale = std::clamp(fit, 1, choice.scale);
  }
  return choice;
}

std::string TerminalImage(TerminalGraphics graphics, const ScreenView& view, int scale) {
  std::string image;
  if (graphics == TerminalGraphics::kSixel) image = SixelImage(view, scale);
  if (graphics == TerminalGraphics::kKitty) image = KittyImage(view, scale);
  if (image.empty()) return {};
  // Saved cursor, home, the image, the cursor back.
  return "\x1b"
         "7\x1b[H" +
         image +
         "\x1b"
         "8";
}

std::string NoImageHint(const char* screenSetting) {
  // Short enough for the bottom row from kHintColumn, which must not scroll.
  if (screenSetting && *screenSetting) return "no window/image: the graphs go to ZENTAVIO_SCREEN";
  return "no window/image: ZENTAVIO_SCREEN=FILE.png saves graphs";
}

void ResetTerminalDisplay() {
  terminalDisplay = TerminalState{};
}

DisplayInterface& TerminalDisplay() {
  static TerminalBackend backend;
  return backend;
}

}  // namespace platform
