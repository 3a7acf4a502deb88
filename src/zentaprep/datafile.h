// The data file zentaprep writes: Shift-JIS with CR LF, two titles, the
// ten parameters, a comment on how they were chosen, the values.
#pragma once

#include <string>
#include <vector>

#include "zentaprep/scales.h"

namespace zentaprep {

constexpr std::size_t kTitleBytes = 66;

// A title as a line of the file: control characters become blanks, cut at
// 66 bytes, never inside a double-byte character.
std::string TitleLine(std::string sjis);

// `texts` are the values as plain decimals.
std::string DataFileText(const std::string& mainTitle, const std::string& xTitle,
                         const Scales& scales, const std::vector<std::string>& texts);

}  // namespace zentaprep
