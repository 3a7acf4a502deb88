#include "graphxy/strings.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

namespace {

TEST(StringsTest, AssignCutsAtTheDestination) {
  std::array<char, 4> dst;
  dst.fill('#');
  graphxy::Assign(dst, std::string_view("abcdef"));
  EXPECT_EQ(std::string(dst.data(), 4), "abcd");

  dst.fill('#');
  graphxy::Assign(dst, std::string_view("ab"));
  EXPECT_EQ(std::string(dst.data(), 4), std::string("ab\0#", 4));

  // The source is read up to its capacity when it has no NUL.
  const char full[3] = {'x', 'y', 'z'};
  graphxy::Assign(dst, full);
  EXPECT_EQ(std::string(dst.data(), 4), std::string("xyz\0", 4));
}

TEST(StringsTest, ConcatCutsAndMayWriteOverASource) {
  std::array<char, 5> dst;
  dst.fill('#');
  graphxy::Concat(dst, std::string_view("ab"), std::string_view("c"));
  EXPECT_EQ(std::string(dst.data(), 5), std::string("abc\0#", 5));

  graphxy::Concat(dst, std::string_view("-"), dst);
  EXPECT_EQ(std::string(dst.data(), 5), std::string("-abc\0", 5));

  graphxy::Concat(dst, dst, std::string_view("xyz"));
  EXPECT_EQ(std::string(dst.data(), 5), "-abcx");

  graphxy::Concat(dst, dst, dst);  // a full array has no NUL: its capacity bounds it
  EXPECT_EQ(std::string(dst.data(), 5), "-abcx");
}

}  // namespace
