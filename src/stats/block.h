// The statistics as a short Japanese block on the console, in the free rows
// under the listing at the left of the screen.
#pragma once

#include <string>
#include <vector>

#include "stats/summary.h"

namespace stats {

constexpr int kBlockFirstRow = 24;  // the listing fills rows 4 to 23

// The block's lines, Shift-JIS, without line ends; one column a byte, at
// most 19 (x below 152, clear of the histogram's labels from x 158 on).
std::vector<std::string> BlockLines(const Summary& summary);

// The first row from kBlockFirstRow on where `rows` rows of `columns`
// columns show nothing on the screen (no listing, no graph), or -1.
int FreeBlockRow(int rows, int columns);

// Writes the block there, each line placed by the cursor, and leaves the
// cursor at the top left as the listing does; false when there is no room.
bool WriteBlock(const Summary& summary);

}  // namespace stats
