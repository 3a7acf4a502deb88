// The sample data files kept with the sources.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/runtime.h"
#include "support/run.h"
#include "support/sjis.h"

namespace {

std::string Example(const std::string& name) {
  return testsupport::ReadFile(std::string(ZENTAVIO_SOURCE_DIR) + "/examples/" + name);
}

TEST(ExamplesTest, UsageSampleIsTheUsageTextsFile) {
  // Trailing blanks of the title lines belong to the titles.
  const std::string expected = testsupport::Sjis(
      "  ' main title     \r\n"
      "  ' X-title        \r\n"
      "  40, 90, 5,1, 6,1' ヒストグラムの hmin, hmax, hdiv,hgdiv, hn_max,hndiv\r\n"
      "  40, 90, 5,  0.5 ' 確率グラフ紙の min, max, div, minPercent\r\n"
      "  42,50 62        ' data は , か空白で区切る\r\n");
  EXPECT_EQ(Example("usage.dat"), expected);
}

TEST(ExamplesTest, Sample200HoldsTheGeneratorsOutputWithinItsRanges) {
  const std::string file = Example("sample200.dat");
  // Two titles and two parameter lines, then the values block.
  std::size_t start = 0;
  for (int line = 0; line < 4; ++line) {
    start = file.find("\r\n", start);
    ASSERT_NE(start, std::string::npos);
    start += 2;
  }
  const std::string header = file.substr(0, start);
  EXPECT_NE(header.find("80,120,10,1, 20,5'"), std::string::npos);
  EXPECT_NE(header.find("80,120,10,  0.5 '"), std::string::npos);

  const auto r = testsupport::Run({ZENTAGEN_BIN, "200"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(file.substr(start), r.out);

  // The loader stops at the first value outside 80 ... 120.
  std::vector<double> values;
  [&] {
    std::istringstream in(r.out);
    for (double v; in >> v;) values.push_back(v);
  }();
  ASSERT_EQ(values.size(), 200u);
  for (double v : values) {
    EXPECT_GE(v, 80.0);
    EXPECT_LE(v, 120.0);
  }
}

}  // namespace
