// Labels and decimals: the texts zentaprep counts on are those the program
// draws.
#include "zentaprep/labels.h"

#include <gtest/gtest.h>

#include <string>

#include "graphxy/labels.h"
#include "platform/chars.h"
#include "zentaprep/decimal.h"

namespace {

using zentaprep::Decimal;

TEST(DecimalTest, TextsAndSteps) {
  // A Decimal is a whole number and a power of ten: {25, -1} is 25 × 10^-1 = 2.5. Its text never
  // has an exponent or needless zeros, so {10, -1} is "1" and {3, 4} is "30000".
  const struct {
    Decimal d;
    std::string text;
  } cases[] = {
      {{0, 3}, "0"},     {{25, -1}, "2.5"},       {{5, -3}, "0.005"}, {{1200, 0}, "1200"},
      {{3, 4}, "30000"}, {{12345, -2}, "123.45"}, {{10, -1}, "1"},    {{7, -7}, "0.0000007"},
  };
  for (const auto& c : cases) EXPECT_EQ(zentaprep::Text(c.d), c.text);
  // The powers differ, so they must be brought together first: 25 tenths and 50 tenths make 75
  // tenths.
  EXPECT_EQ(zentaprep::Text(zentaprep::Plus({25, -1}, {5, 0})), "7.5");
  EXPECT_EQ(zentaprep::Text(zentaprep::Times({25, -1}, 4)), "10");
  // Exact equality: the value must be the double nearest to 0.1, the one the literal gives.
  EXPECT_EQ(zentaprep::Value({1, -1}), 0.1);

  // Steps ascend through 1, 2, 2.5, 5 times the powers of ten.
  EXPECT_EQ(zentaprep::Text(zentaprep::StepAt(36)), "1");
  EXPECT_EQ(zentaprep::Text(zentaprep::StepAt(37)), "2");
  EXPECT_EQ(zentaprep::Text(zentaprep::StepAt(38)), "2.5");
  EXPECT_EQ(zentaprep::Text(zentaprep::StepAt(39)), "5");
  EXPECT_EQ(zentaprep::Text(zentaprep::StepAt(40)), "10");
  // Strictly ascending, so a search through the steps by index meets finer ones first and no step
  // twice.
  for (int i = 1; i < zentaprep::kStepCount; ++i) {
    EXPECT_LT(zentaprep::Value(zentaprep::StepAt(i - 1)), zentaprep::Value(zentaprep::StepAt(i)));
  }

  EXPECT_EQ(zentaprep::PlainText(1.5e3), "1500");
  EXPECT_EQ(zentaprep::PlainText(0.1), "0.1");
  // The sign of a negative zero must not show.
  EXPECT_EQ(zentaprep::PlainText(-0.0), "0");
  EXPECT_EQ(zentaprep::PlainText(1e-7), "0.0000001");
}

std::string ProgramLabel(double v, bool whole) {
  // Filled with zeros: room for eight characters and the end mark.
  char text[9] = {};
  if (whole)
    graphxy::IntLabel(v, text);
  else
    graphxy::RealLabel(v, 2, text);
  return std::string(platform::TextView(text));
}

// Every tick value the steps and their multiples make, as far as the
// program can label it, against the program's own routines.
TEST(LabelTest, TextsAreTheProgramsOwn) {
  // Counts the labels really compared, since the loop skips those LabelText declines; if it
  // declined everything, the test would otherwise pass empty.
  int compared = 0;
  for (int i = 0; i < zentaprep::kStepCount; ++i) {
    const Decimal step = zentaprep::StepAt(i);
    const bool whole = zentaprep::WholeStep(step);
    const double read = zentaprep::ValueReadByZentavio(step);
    // The cast drops the fraction, so a step is whole when less than 0.001 remains of the value as
    // zentavio reads it: 25 leaves 0, 2.5 leaves 0.5.
    EXPECT_EQ(whole, read - static_cast<long>(read) < 0.001);
    for (std::int64_t k : {1, 2, 3, 7, 10, 13, 40, 99, 101, 400, 1000, 4001, 30001}) {
      const Decimal v = zentaprep::Times(step, k);
      const auto text = zentaprep::LabelText(v, whole);
      if (!text) continue;
      EXPECT_EQ(*text, ProgramLabel(zentaprep::ValueReadByZentavio(v), whole))
          << zentaprep::Text(v);
      ++compared;
    }
  }
  EXPECT_GT(compared, 250);
  // Below 0.002 a step counts as whole: 0.001 is read a little below.
  EXPECT_TRUE(zentaprep::WholeStep({1, -3}));
  EXPECT_FALSE(zentaprep::WholeStep({2, -3}));
  EXPECT_FALSE(zentaprep::WholeStep({25, -1}));
  EXPECT_TRUE(zentaprep::WholeStep({25, 0}));

  // The same value can have two labels: 1000 is "1k" on an axis with a fractional step and "1000"
  // on a whole one. Whole labels end at 32767.
  const struct {
    Decimal v;
    bool whole;
    const char* text;  // nullptr: not to be shown
  } cases[] = {
      {{1, 3}, false, "1k"},       {{1, 3}, true, "1000"},         {{25, -1}, false, "2.5"},
      {{5, -2}, false, "50m"},     {{25, -4}, false, "2.5m"},      {{1, -1}, false, "0.1"},
      {{15, 2}, false, "1500"},    {{25, 3}, false, "25k"},        {{32767, 0}, true, "32767"},
      {{32768, 0}, true, nullptr}, {{100125, -3}, false, nullptr},  // 100.125: two decimals shown
      {{1, -9}, false, nullptr},
  };
  for (const auto& c : cases) {
    const auto text = zentaprep::LabelText(c.v, c.whole);
    if (c.text) {
      EXPECT_EQ(text.value_or("(none)"), c.text);
    } else {
      // The text is dereferenced only when the check fails, and then there is one.
      EXPECT_FALSE(text) << *text;
    }
  }
}

TEST(LabelTest, CellsAreCentredOnTheirTick) {
  const auto cells = zentaprep::CellsAt(200.5, "100", false);  // rounds to 201
  // Three characters of 8 pixels make 24, and both ends are inclusive: 189 to 212.
  EXPECT_EQ(cells.first, 201 - 12);
  EXPECT_EQ(cells.last, 201 + 11);
  const auto zero = zentaprep::CellsAt(170, "0", true);
  // With the flag set the 8 pixels lie one further right: 167 to 174, where the first call's rule
  // would give 166 to 173.
  EXPECT_EQ(zero.first, 167);
  EXPECT_EQ(zero.last, 174);
}

}  // namespace
