// Rows that repeat, through the fixed codes and back through zlib: the same
// bytes, whatever the rows' size and the matches' lengths.
#include "platform/picture/rowdeflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string Inflated(const std::string& stream, size_t size) {
  std::string out(size + 1, '\0');
  uLongf length = static_cast<uLongf>(out.size());
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                 reinterpret_cast<const Bytef*>(stream.data()),
                 static_cast<uLong>(stream.size())) != Z_OK)
    return "(not a zlib stream)";
  out.resize(length);
  return out;
}

TEST(RowDeflaterTest, RowsComeBackAsTheyWent) {
  // Sizes round the longest match (258) and the shortest (3), rows the same
  // as the one before, runs, and bytes of every value.
  for (size_t size : {1u, 2u, 3u, 4u, 257u, 258u, 259u, 260u, 261u, 516u, 1281u}) {
    SCOPED_TRACE(size);
    platform::RowDeflater deflater(size);
    std::string want;
    std::vector<std::uint8_t> row(size);
    for (int r = 0; r < 12; ++r) {
      for (size_t i = 0; i < size; ++i)
        row[i] = static_cast<std::uint8_t>(r % 3 == 0 ? (i * 37 + r) : r % 3 == 1 ? r : row[i]);
      const int times = r % 4 + (r == 5 ? 0 : 1);
      deflater.AddRow(row.data(), times);
      for (int k = 0; k < times; ++k) want.append(row.begin(), row.end());
    }
    EXPECT_EQ(Inflated(deflater.Finish(), want.size()), want);
  }
}

}  // namespace
