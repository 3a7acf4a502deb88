// No display: the screen lives in memory only (and in ZENTAVIO_SCREEN).
#include "platform/display/backend.h"

namespace platform {
namespace {

class Headless final : public DisplayInterface {
 public:
  bool Open() override { return true; }
  void Show(Refresh) override {}
  void Close() override {}
};

}  // namespace

DisplayInterface& NoDisplay() {
  static Headless headless;
  return headless;
}

}  // namespace platform
