// Every test body runs in the system's floating-point environment; the
// framework's own work between tests runs in the default one.
#include <gtest/gtest.h>

#include <cfenv>
#include <cstdlib>

#include "platform/runtime/runtime.h"

namespace {

class SystemFpEnvListener : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { platform::EnterSystemFpEnv(); }
  void OnTestEnd(const testing::TestInfo&) override {
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetenv(FE_DFL_ENV);
  }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Unit tests draw in memory; only the window tests open a window.
  setenv("ZENTAVIO_DISPLAY", "none", 0);
  setenv("ZENTAVIO_BEEP", "off", 0);
  testing::UnitTest::GetInstance()->listeners().Append(new SystemFpEnvListener);
  return RUN_ALL_TESTS();
}
