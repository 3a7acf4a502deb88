#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Unit tests draw in memory; only the window tests open a window.
  setenv("ZENTAVIO_DISPLAY", "none", 0);
  setenv("ZENTAVIO_BEEP", "off", 0);
  return RUN_ALL_TESTS();
}
