#include <gtest/gtest.h>

#include <cfenv>
#include <cstdio>
#include <string>

#include "platform/runtime/runtime.h"

namespace {

// Computed through memory, so that the compiler cannot fold them.
volatile double one = 1.0, ten = 10.0, zero = 0.0, tiny = 1e-300;
volatile long double oneL = 1.0L, tenL = 10.0L, threeL = 3.0L, zeroL = 0.0L;

// Test bodies run in the system's environment: toward zero, with traps.
TEST(DefaultFpEnvTest, RoundsToNearestInsideAndTowardZeroAfter) {
  const double towardZero = one / ten;
  const long double towardZeroL = oneL / tenL;
  double nearest;
  long double nearestL;
  {
    platform::DefaultFpEnv scope;
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    nearest = one / ten;
    nearestL = oneL / tenL;
  }
  // 1/10 rounds up in double and in long double: each way differs by an ulp.
  EXPECT_LT(towardZero, nearest);
  EXPECT_LT(towardZeroL, nearestL);
  EXPECT_EQ(std::fegetround(), FE_TOWARDZERO);
  EXPECT_EQ(one / ten, towardZero);
  EXPECT_EQ(oneL / tenL, towardZeroL);
}

TEST(DefaultFpEnvTest, NothingRaisedInsideTrapsOrShowsAfter) {
  {
    platform::DefaultFpEnv scope;
    volatile double inf = one / zero;
    volatile long double infL = oneL / zeroL;
    volatile double under = tiny * tiny;
    volatile double invalid = zero / zero;
    EXPECT_TRUE(std::fetestexcept(FE_DIVBYZERO | FE_UNDERFLOW | FE_INVALID | FE_INEXACT));
    (void)inf, (void)infL, (void)under, (void)invalid;
  }
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
  // x87 flags pending with the traps back on would fault at the next x87
  // instruction.
  volatile long double x = oneL / threeL;
  EXPECT_GT(x, 0.0L);
}

TEST(DefaultFpEnvTest, NestsAndFormatsAsTheDefaultEnvironment) {
  char text[32];
  platform::InDefaultFpEnv([&] {
    platform::InDefaultFpEnv([] {});
    std::snprintf(text, sizeof text, "%.17g %.3Lf", 0.1, 2.0L / 3.0L);
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  });
  EXPECT_EQ(std::string(text), "0.10000000000000001 0.667");
}

// In a child process: the traps come back after the scope, in SSE and x87.
TEST(DefaultFpEnvDeathTest, TrapsAreBackAfterTheScope) {
  platform::InstallSignalHandlers();
  EXPECT_EXIT(
      {
        { platform::DefaultFpEnv scope; }
        volatile double r = one / zero;
        (void)r;
      },
      testing::ExitedWithCode(2), "run-time error: division by zero");
  EXPECT_EXIT(
      {
        { platform::DefaultFpEnv scope; }
        volatile long double r = oneL / zeroL;
        (void)r;
      },
      testing::ExitedWithCode(2), "run-time error: division by zero");
}

}  // namespace
