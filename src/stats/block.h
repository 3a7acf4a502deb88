// The statistics as a short Japanese block on the console, in the free rows
// under the listing at the left of the screen.
#pragma once

#include <string>
#include <vector>

#include "stats/summary.h"

namespace stats {

constexpr int kHeadingRow = 3;  // above the listing: the count
constexpr int kListingFirstRow = 4;
constexpr int kBlockColumns = 18;  // x below 144: clear of labels of up to 6 characters

// The block in parts, in the order they show; a part shows whole or not at
// all, and where the rows do not hold them all the more wanted go first.
struct BlockPart {
  const char* name;                  // for the warning when it is left out
  std::vector<std::string> lines;    // Shift-JIS, one column a byte
  int rank = 0;                      // 0 most wanted
  std::vector<std::string> compact;  // fewer lines in its place, or none
};
std::vector<BlockPart> BlockParts(const Summary& summary);
// Every part's lines, in order.
std::vector<std::string> BlockLines(const Summary& summary);

// The first row from kListingFirstRow on where the lines, one a row, show
// nothing under them on the screen (no listing, no graph), or -1.
int FreeBlockRow(const std::vector<std::string>& lines);

// The rows the listing wrote to, from what the paper holds after it: for
// each sorted value, its line's row, and the last row written.
struct ListingRows {
  std::vector<int> rowOf;       // by sorted index
  std::vector<int> lastWriter;  // by row: the index whose line shows there, or -1
  int lastRow = kListingFirstRow - 1;
};
ListingRows ListingLayout(int n);  // n values listed

// Writes the count in the row above the listing when it is clear, then the
// parts that fit under the listing (by rank, skipping one that does not fit
// whole or short), each line placed by the cursor, and leaves the cursor at the top left as the
// listing does. `problem` says what was left out and why, or is empty.
bool WriteBlock(const Summary& summary, std::string& problem);

// The suspect value's line in the listing, when it still shows: a mark
// after it (its sorted index, 0 for the smallest).
void MarkListing(int n, int index);

}  // namespace stats
