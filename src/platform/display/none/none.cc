// No display: the screen lives in memory only (and in ZENTAVIO_SCREEN).
#include "platform/display/backend.h"

namespace platform {
namespace {

class Headless final : public DisplayInterface {
 public:
  bool Open() override { return true; }
  void Show(const ScreenView&, Refresh) override {}
  bool ShowsWhileDrawing() const override { return false; }
  void Close() override {}
};

}  // namespace

DisplayInterface& NoDisplay() {
  static Headless headless;
  return headless;
}

}  // namespace platform
