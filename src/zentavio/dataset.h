// The loaded contents of one data file.
#pragma once

#include <array>
#include <cstdint>

#include "xreal/xreal.h"

namespace zentavio {

constexpr int kMaxValues = 1001;
constexpr int kTitleSize = 67;  // 66 bytes of text and a NUL

struct DataSet {
  std::array<xreal::Real, kMaxValues> values{};
  std::int16_t lastIndex = -1;
  xreal::Real min = 0, max = 0, div = 0, minPercent = 0;
  xreal::Real hmin = 0, hmax = 0, hdiv = 0, hgdiv = 0, hn_max = 0, hndiv = 0;
  std::array<char, kTitleSize> mainTitle{};
  std::array<char, kTitleSize> xTitle{};
};

}  // namespace zentavio
