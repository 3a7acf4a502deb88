// The page in a browser: the canvas shows the text screen until graphics
// mode first opens, then the frame buffer; keys come from the page's queue.
// Every wait is a wait of the page (Asyncify), so the page stays answering.
#include "platform/display/web/page.h"

#include <emscripten.h>

#include <algorithm>

#include "platform/display/backend.h"
#include "platform/display/web/textscreen.h"
#include "platform/runtime/runtime.h"
#include "platform/screen/screen.h"

// The page's script keeps its own state in `Module.page` (page.js).
EM_JS(void, page_show, (const std::uint8_t* pixels, int rows), {
  if (Module.page) Module.page.show(HEAPU8.subarray(pixels, pixels + 640 * rows), rows);
});
EM_JS(int, page_take_key, (), { return Module.page ? Module.page.takeKey() : -1; });
EM_JS(int, page_take_text, (std::uint8_t * buffer, int size), {
  var text = Module.page ? Module.page.text : [];
  var n = Math.min(size, text.length);
  for (var i = 0; i < n; ++i) HEAPU8[buffer + i] = text[i];
  text.splice(0, n);
  return n;
});
EM_JS(void, page_waiting, (), {
  if (Module.page) Module.page.waiting();
});

namespace platform {
namespace {

// While drawing, the page is shown and answers at this pace at most.
constexpr double kDrawingFrameMs = 100;
// Between the polls of a hardcopy's key, the page answers at this pace.
constexpr double kPumpMs = 50;
constexpr int kWaitStepMs = 10;

struct PageState {
  bool graphicsSeen = false;  // after graphics mode the picture stays
  double lastShown = 0;
  double lastYield = 0;
};
PageState page;

void TakeText() {
  std::uint8_t buffer[512];
  for (int n; (n = page_take_text(buffer, sizeof buffer)) > 0;)
    if (!page.graphicsSeen)
      for (int i = 0; i < n; ++i) TextScreenByte(buffer[i]);
}

void TakeKeys() {
  for (int key; (key = page_take_key()) >= 0;) DisplayKey(static_cast<unsigned char>(key));
}

void Yield() {
  page.lastYield = emscripten_get_now();
  emscripten_sleep(0);
}

class Page final : public DisplayInterface {
 public:
  bool Open() override { return true; }

  void Show(const ScreenView& view, Refresh when) override {
    TakeText();
    if (screen.graphics && !page.graphicsSeen) {
      page.graphicsSeen = true;
      ClearTextScreen();  // mode 12h clears what text mode showed
    }
    const double now = emscripten_get_now();
    if (when == Refresh::kWhileDrawing && now - page.lastShown < kDrawingFrameMs) return;
    page.lastShown = now;
    bool changed = TakeScreenChanges();
    if (page.graphicsSeen) {
      if (changed) page_show(view.pixels, view.height);
    } else if (textScreen.changed) {
      textScreen.changed = false;
      page_show(textScreen.pixels.data(), kTextHeight);
    }
    if (when == Refresh::kWhileDrawing) Yield();
  }

  void Close() override { TakeText(); }

  bool HasKeys() const override { return true; }

  void Pump() override {
    if (emscripten_get_now() - page.lastYield >= kPumpMs) Yield();
    TakeKeys();
  }

  void Wait(int milliseconds) override {
    page_waiting();
    PageSleep(std::clamp(milliseconds, 0, kWaitStepMs));
    TakeKeys();
  }
};

Page thePage;

// Hooked before anything else, so it runs last: the console's last bytes
// (the usage text, say) show too.
void ShowAtEnd() {
  thePage.Show(ViewScreen(), Refresh::kLast);
}

}  // namespace

DisplayInterface& WebDisplay() {
  return thePage;
}

void PageSleep(int milliseconds) {
  page.lastYield = emscripten_get_now();
  emscripten_sleep(static_cast<unsigned>(milliseconds));
}

}  // namespace platform

extern "C" {

EMSCRIPTEN_KEEPALIVE void zentavio_page_start() {
  platform::ClearTextScreen();
  platform::AddExitHook(platform::ShowAtEnd);
  platform::OpenDisplay(platform::ViewScreen());
  platform::RefreshDisplay(platform::Refresh::kNow);
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* zentavio_page_pixels() {
  return platform::ViewScreen().pixels;
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* zentavio_page_rgba() {
  return (*platform::ViewScreen().palette)[0].data();
}
}
