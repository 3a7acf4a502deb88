/*
 * Builds the statistics as short text lines and places them on a console that already shows a
 * listing and perhaps graphs. BlockParts turns a summary into ranked parts; WriteBlock adds them
 * by rank as long as FreeBlockRow finds a run of blank rows for the whole selection, then writes
 * them in display order. Whether a place is free is read from the screen's pixels, so these calls
 * belong after the drawing. ListingLayout replays the listing's cursor movement instead, to
 * explain a lack of room and to find the row that MarkListing marks.
 */
#include "stats/block.h"

#include <algorithm>

#include "ibmscree/ibmscree.h"
#include "platform/console/console.h"
#include "platform/screen/screen.h"
#include "platform/screen/screenconsole.h"
#include "probpaper/probpaper.h"
#include "realconv/consolenum.h"
#include "stats/texts.h"

namespace stats {
namespace {

constexpr int kCellWidth = 8, kCellHeight = 16;

// With a two-letter name the widths add up to the block: 2 + 9 + 7 = 18 columns.
std::string TestLine(const char* name, double statistic, double p) {
  return name + realconv::RealText(statistic, 4, 9) + realconv::RealText(p, 2, 7);
}

// Only the p-value, where the rows are few.
std::string ShortTestLine(const char* name, double p) {
  return name + std::string(kPLabel) + realconv::RealText(p, 2, 7);
}

// A label and its number (and a unit), right-aligned to the block's width.
std::string Row(const std::string& label, double value, int digits = 5,
                const std::string& unit = "") {
  // Sizes are in bytes, which equal columns in Shift-JIS. "Cpk" without a unit leaves 18 - 3 = 15
  // columns for the number.
  const int width = kBlockColumns - static_cast<int>(label.size() + unit.size());
  return label + realconv::RealText(value, digits, width) + unit;
}

// The right and bottom edges are exclusive. One pixel of another colour is enough to refuse the
// area, whether text or a graph drew it.
bool Blank(int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (platform::ReadPixel(x, y) != platform::kConsoleBackground) return false;
  return true;
}

bool CellsBlank(int row, int column, int columns) {
  if (row < 0 || row >= platform::kConsoleRows) return false;
  // Columns past the right edge are not tested, while a row outside the console counts as not
  // blank.
  columns = std::min(columns, platform::kConsoleColumns - column);
  return Blank(column * kCellWidth, row * kCellHeight, (column + columns) * kCellWidth,
               (row + 1) * kCellHeight);
}

constexpr const char* kCountPart = "the count";

std::vector<std::string> Joined(const std::vector<BlockPart>& parts) {
  std::vector<std::string> lines;
  for (const BlockPart& part : parts)
    lines.insert(lines.end(), part.lines.begin(), part.lines.end());
  return lines;
}

// Needs adP to be set, since it is read unchecked; swP may be missing. Gives "(AD)", "(SW)" or
// "(AD,SW)".
std::string VerdictTests(const Summary& s) {
  std::string names;
  if (*s.adP < kAlpha) names = "AD";
  if (s.swP && *s.swP < kAlpha) names += names.empty() ? "SW" : ",SW";
  return "(" + names + ")";
}

}  // namespace

std::vector<BlockPart> BlockParts(const Summary& s) {
  // The limits' figures are what a run with limits asks for: they come
  // right after the basics then.
  const bool limits = s.limits.lower || s.limits.upper;
  // The ranks with limits are basics 0, capability 1, verdict 2, tests 3, outlier 4, share outside
  // 5. Without limits the verdict, tests and outlier move up to 1, 2 and 3.
  const int capabilityRank = 1, shift = limits ? 1 : 0;
  std::vector<BlockPart> parts;
  // The count is also the listing's last index: the first to go.
  parts.push_back({kCountPart, {kCountLabel + realconv::IntText(s.n, 10)}, 9, {}});
  BlockPart basics{"the mean and sd", {}, 0, {}};
  if (s.mean) basics.lines.push_back(Row(kMeanLabel, *s.mean));
  if (s.sd) basics.lines.push_back(Row(kSdLabel, *s.sd));
  if (!basics.lines.empty()) parts.push_back(basics);
  BlockPart verdict{"the verdict", {}, 1 + shift, {}};
  switch (WhyNoTest(s)) {
    case NoTest::kNone: {
      BlockPart tests{"the tests", {kTestHeader, TestLine("AD", *s.ad, *s.adP)}, 2 + shift, {}};
      // The short form drops the header and the statistics, so three lines with both tests become
      // two.
      tests.compact = {ShortTestLine("AD", *s.adP)};
      if (s.sw) {
        tests.lines.push_back(TestLine("SW", *s.sw, *s.swP));
        tests.compact.push_back(ShortTestLine("SW", *s.swP));
      }
      // Pushed before the verdict and so shown above it, although the verdict has the better rank:
      // push order sets the display, rank sets who gets the room.
      parts.push_back(tests);
      const bool normal = VerdictOf(s) == Verdict::kNormal;
      verdict.lines = {kVerdictHead, normal ? std::string(kVerdictNormal)
                                            : std::string(kVerdictNot) + VerdictTests(s)};
      parts.push_back(verdict);
      break;
    }
    case NoTest::kTooFew:
      parts.push_back({"the tests", {kNoTest, kTooFew}, 2 + shift, {}});
      break;
    case NoTest::kAllEqual:
      parts.push_back({"the tests", {kNoTest, kAllEqual}, 2 + shift, {}});
      break;
  }
  if (s.grubbsMax) {
    const std::optional<Suspect> suspect = SuspectOf(s);
    parts.push_back({"the outlier test",
                     {suspect ? kOutlier + realconv::RealText(suspect->value, 4, 9) +
                                    (suspect->p < 0.01 ? " 1%" : " 5%")
                              : std::string(kNoOutlier)},
                     3 + shift,
                     {}});
  }
  if (limits) {
    BlockPart capability{"the capability", {}, capabilityRank, {}};
    BlockPart outside{"the share outside the limits", {}, 5, {}};
    // An expected share is taken to mean that cpk is present too, as it is read unchecked; cp has
    // its own test.
    if (s.outExpected) {
      if (s.cp) capability.lines.push_back(Row("Cp", *s.cp));
      capability.lines.push_back(Row("Cpk", *s.cpk));
      // The same share in two units: 0.0012 gives 1.2E-1 % and 1.20E+3 ppm.
      outside.lines.push_back(Row(kOutExpected, *s.outExpected * 100, 2, "%"));
      outside.lines.push_back(Row("", *s.outExpected * 1e6, 3, "ppm"));
    } else {
      capability.lines.push_back(kNoCapability);
    }
    // Independent of the expected share, so this can be the part's single line; with neither
    // figure the part is not added.
    if (s.outObserved) outside.lines.push_back(kOutObserved + realconv::IntText(*s.outObserved, 8));
    parts.push_back(capability);
    if (!outside.lines.empty()) parts.push_back(outside);
  }
  return parts;
}

std::vector<std::string> BlockLines(const Summary& summary) {
  return Joined(BlockParts(summary));
}

int FreeBlockRow(const std::vector<std::string>& lines) {
  const int rows = static_cast<int>(lines.size());
  // The bound keeps the last line on the console. Each line is tested over its own length, so a
  // short one may stand beside a graph that would block a longer one.
  for (int row = kListingFirstRow; row + rows <= platform::kConsoleRows; ++row) {
    bool free = true;
    for (int i = 0; i < rows && free; ++i)
      free = CellsBlank(row + i, 0, static_cast<int>(lines[i].size()));
    if (free) return row;
  }
  return -1;
}

ListingRows ListingLayout(int n) {
  ListingRows layout;
  layout.lastWriter.assign(platform::kConsoleRows, -1);
  // rowOf stays empty here, which makes MarkListing return for every index.
  if (n <= 0 || n > static_cast<int>(probpaper::paper.values.size())) return layout;
  layout.rowOf.assign(n, -1);
  const probpaper::PaperView view = probpaper::View();
  const int last = platform::kConsoleRows - 1;  // text past it stays on it
  int row = kListingFirstRow;
  auto write = [&](int who) {
    layout.lastWriter[row] = who;
    layout.lastRow = std::max(layout.lastRow, row);
    // Held at the last row, so further lines there replace one another and lastWriter keeps the
    // latest.
    row = std::min(row + 1, last);
  };
  for (int i = 1; i <= n; ++i) {
    // Each group of 20 starts again at the top, except that the final value never does. With n =
    // 30 value 21 overwrites value 1; with n = 21 it goes on below value 20.
    if (i < n && (i - 1) % 20 == 0) row = kListingFirstRow;
    layout.rowOf[i - 1] = row;
    write(i - 1);
    if (i == n) break;
    const xreal::Real p = probpaper::paper.values[i - 1].p;
    if (p > view.maxPercent || p < view.minPercent) write(-1);  // its message
  }
  return layout;
}

namespace {

// Why the parts left out did not fit: the listing's rows, or what the
// graphs drew beside them.
std::string Cause(const ListingRows& listing, int wanted) {
  const int under = platform::kConsoleRows - 1 - listing.lastRow;
  // Rows are compared first; if there are enough of them, something drawn beside the listing must
  // be in the way.
  if (under < wanted) {
    if (under <= 0) return "the listing reaches the console's last row";
    return "the listing leaves " + std::to_string(under) + " console row" +
           (under == 1 ? "" : "s") + " under it, the block needs " + std::to_string(wanted);
  }
  return "the histogram's labels take the room under the listing";
}

}  // namespace

bool WriteBlock(const Summary& summary, std::string& problem) {
  problem.clear();
  std::vector<BlockPart> parts = BlockParts(summary);
  // The count heads the listing, in the row above it, when that is clear.
  bool shown = false;
  // A reference into parts, so the text has to be written before the erase below. If the heading
  // row is taken, the count stays among the parts with rank 9 and is tried last.
  const std::string& count = parts.front().lines.front();
  if (CellsBlank(kHeadingRow, 0, static_cast<int>(count.size()))) {
    ibmscree::GotoXY(0, kHeadingRow);
    platform::ConsoleWrite(count);
    parts.erase(parts.begin());
    shown = true;
  }
  // Indices are sorted rather than the parts, which keep their display order for chosen(). The
  // stable sort leaves parts of equal rank in that order too.
  std::vector<std::size_t> byRank(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i) byRank[i] = i;
  std::stable_sort(byRank.begin(), byRank.end(),
                   [&](std::size_t a, std::size_t b) { return parts[a].rank < parts[b].rank; });
  // Each part: left out, whole, or in its short form.
  enum class Form { kOut, kWhole, kShort };
  std::vector<Form> form(parts.size(), Form::kOut);
  auto chosen = [&] {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const std::vector<std::string>& take =
          form[i] == Form::kWhole ? parts[i].lines : parts[i].compact;
      if (form[i] != Form::kOut) lines.insert(lines.end(), take.begin(), take.end());
    }
    return lines;
  };
  std::string leftOut;
  int wanted = 0, row = -1;
  // Each part is switched on for a trial and the whole selection is placed anew, so the start row
  // may move as the block grows. A part that fits in neither form is switched off again, and a
  // smaller, less wanted one may still get in. `row` therefore belongs to the last selection that
  // fitted, which is the one written.
  for (std::size_t i : byRank) {
    // Counts the whole form even of parts shown short or left out: the message states the room the
    // full block needs.
    wanted += static_cast<int>(parts[i].lines.size());
    for (Form f : {Form::kWhole, Form::kShort}) {
      if (f == Form::kShort && parts[i].compact.empty()) break;
      form[i] = f;
      const int at = FreeBlockRow(chosen());
      if (at >= 0) {
        row = at;
        break;
      }
      form[i] = Form::kOut;
    }
    if (form[i] == Form::kOut)
      leftOut += (leftOut.empty() ? "" : ", ") + std::string(parts[i].name);
  }
  const std::vector<std::string> lines = chosen();
  if (!leftOut.empty()) {
    const std::string cause = Cause(ListingLayout(summary.n), wanted);
    problem = lines.empty() && !shown ? "no room on the console for the statistics block: " + cause
                                      : "the statistics block leaves out " + leftOut + ": " + cause;
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ibmscree::GotoXY(0, static_cast<std::uint16_t>(row + i));
    platform::ConsoleWrite(lines[i]);
  }
  shown = shown || !lines.empty();
  if (shown) ibmscree::GotoXY(0, 0);
  return shown;
}

void MarkListing(int n, int index) {
  const ListingRows listing = ListingLayout(n);
  if (index < 0 || index >= static_cast<int>(listing.rowOf.size())) return;
  // With 30 values, index 0 has lost the first listing row to index 20, and a mark there would
  // point at the wrong value.
  const int row = listing.rowOf[index];
  // Overwritten by a later line, or no room beside it: no mark.
  if (listing.lastWriter[row] != index) return;
  constexpr int kColumn = 13;  // a blank after the 12 columns of the line
  if (!CellsBlank(row, kColumn, 2)) return;
  ibmscree::GotoXY(kColumn, static_cast<std::uint16_t>(row));
  platform::ConsoleWrite(kListingMark);
  ibmscree::GotoXY(0, 0);
}

}  // namespace stats
