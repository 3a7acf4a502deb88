#include "probpaper/probpaper.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "floating/floating.h"
#include "graphxy/graphxy.h"
#include "graphxy/labels.h"
#include "graphxy/text.h"
#include "ibmscree/ibmscree.h"
#include "mygrapha/mygrapha.h"
#include "platform/console/console.h"
#include "platform/input/keyboard.h"
#include "platform/runtime/runtime.h"
#include "platform/screen/screen.h"
#include "probpaper/texts.h"
#include "probpaper/waitmessage.h"
#include "realconv/consolenum.h"

namespace probpaper {

namespace {

// Percent and 10 plus the standard normal quantile of percent / 100.
constexpr PercentPoint kRows[kPercentRows] = {
    {0.05, 6.712}, {0.1, 6.912},  {0.2, 7.124},  {0.5, 7.426}, {1, 7.676},  {2, 7.948},
    {3, 8.122},    {4, 8.252},    {5, 8.358},    {6, 8.448},   {7, 8.526},  {8, 8.596},
    {9, 8.662},    {10, 8.72},    {11, 8.776},   {12, 8.828},  {13, 8.876}, {14, 8.922},
    {15, 8.966},   {16, 9.008},   {17, 9.048},   {18, 9.086},  {19, 9.124}, {20, 9.16},
    {21, 9.196},   {22, 9.23},    {23, 9.264},   {24, 9.296},  {25, 9.328}, {26, 9.358},
    {27, 9.39},    {28, 9.42},    {29, 9.448},   {30, 9.478},  {31, 9.506}, {32, 9.534},
    {33, 9.562},   {34, 9.59},    {35, 9.616},   {36, 9.644},  {37, 9.67},  {38, 9.696},
    {39, 9.722},   {40, 9.748},   {41, 9.774},   {42, 9.8},    {43, 9.826}, {44, 9.852},
    {45, 9.876},   {46, 9.902},   {47, 9.926},   {48, 9.952},  {49, 9.976}, {50, 10},
    {51, 10.03},   {52, 10.05},   {53, 10.08},   {54, 10.1},   {55, 10.13}, {56, 10.15},
    {57, 10.18},   {58, 10.2},    {59, 10.23},   {60, 10.26},  {61, 10.28}, {62, 10.31},
    {63, 10.33},   {64, 10.36},   {65, 10.39},   {66, 10.41},  {67, 10.44}, {68, 10.47},
    {69, 10.5},    {70, 10.53},   {71, 10.56},   {72, 10.58},  {73, 10.61}, {74, 10.65},
    {75, 10.68},   {76, 10.71},   {77, 10.74},   {78, 10.77},  {79, 10.81}, {80, 10.84},
    {81, 10.88},   {82, 10.92},   {83, 10.96},   {84, 11},     {85, 11.04}, {86, 11.08},
    {87, 11.13},   {88, 11.18},   {89, 11.23},   {90, 11.28},  {91, 11.34}, {92, 11.41},
    {93, 11.48},   {94, 11.56},   {95, 11.65},   {96, 11.75},  {97, 11.88}, {98, 12.06},
    {99, 12.33},   {99.2, 12.41}, {99.5, 12.58}, {99.9, 13.09}};

// The line PaperValue draws from row i - 1 to row i: that row read exactly,
// the steps to row i cut to 64 bits as the interpolation cuts them.
struct RowLine {
  xreal::Ext percent, value, valueStep;
  xreal::Divisor percentStep;
};
constexpr RowLine LineOf(const PercentPoint& a, const PercentPoint& b) {
  return {a.percent, a.paperValue, b.paperValue - xreal::Ext(a.paperValue),
          xreal::Divisor(b.percent - xreal::Ext(a.percent))};
}

// The lines of the table as it stands at the start, worked out when
// compiling.
constexpr std::array<RowLine, kPercentRows> kLines = [] {
  std::array<RowLine, kPercentRows> lines{};
  for (int i = 1; i < kPercentRows; ++i) lines[i] = LineOf(kRows[i - 1], kRows[i]);
  return lines;
}();

// Every plotted value is divided by 100.
constexpr xreal::Divisor kHundred(100);

bool SameRow(const PercentPoint& a, const PercentPoint& b) {
  return a.percent.Bits() == b.percent.Bits() && a.paperValue.Bits() == b.paperValue.Bits();
}

}  // namespace

std::array<PercentPoint, kPercentTableSize> MakePercentTable() {
  std::array<PercentPoint, kPercentTableSize> table{};
  for (int i = 0; i < kPercentRows; ++i) table[i] = kRows[i];
  return table;
}

PaperState paper;

void ResetPaper() {
  paper = PaperState{};
}

namespace {

constexpr char kCrLf[] = "\r\n";

// The percent limits and the plotting percentages are what arithmetic
// rounding to nearest makes of them: the 200th part of 100 is then exactly
// 0.5 % and lands on a 0.5 % paper's bottom edge instead of just below it,
// and 100 - 0.1 % lies just past the table's top row.
// p = (i / n) * 100 for the entry at sorted position i = 1 ... n, rounded
// once: i * 100 is exact, so the quotient's is the only rounding, where
// rounding i / n first puts a quarter of the percentages a step off.
void SetPlottingPositions() {
  const int n = paper.count;
  const Real count = floating::FloatInt(static_cast<std::int16_t>(n));
  for (int i = 1; i <= n; ++i) {
    paper.values[i - 1].p = xreal::NearestQuotient(xreal::Ext(i) * 100, count);
  }
}

void CopyTitle(std::array<char, kTitleSize>& field, platform::Chars text) {
  const std::size_t n = platform::TextLength(text);
  field.fill('\0');
  for (std::size_t i = 0; i < n; ++i) field[i] = text[i];
}

void Write(std::string_view text) {
  platform::ConsoleWrite(text);
}

void WriteTitleLine() {
  ibmscree::GotoXY(20, 0);
  Write(platform::TextView(paper.mainTitle));
  ibmscree::GotoXY(0, 0);
}

Real LowOrdinate() {
  PaperState& p = paper;
  if (p.lowOrdinateKept && p.lowOrdinateFor.Bits() == p.minPercent.Bits()) return p.lowOrdinate;
  const Real q = xreal::Ext(p.minPercent) / kHundred;
  const Real value = PaperValue(q);
  p.lowOrdinateKept = !(q > 0.999);
  p.lowOrdinateFor = p.minPercent;
  p.lowOrdinate = value;
  return value;
}

bool OnScreenRow(Real y) {
  return y > -1 && y < platform::kScreenHeight;
}

}  // namespace

void SetPaperPlace(std::int16_t x1, std::int16_t x2, std::int16_t y1, std::int16_t y2) {
  paper.left = floating::FloatInt(x1 < x2 ? x1 : x2);
  paper.right = floating::FloatInt(x1 < x2 ? x2 : x1);
  paper.bottom = floating::FloatInt(y1 < y2 ? y2 : y1);
  paper.top = floating::FloatInt(y1 < y2 ? y1 : y2);
}

void SetPaperParams(Real min, Real max, Real div, Real minPercent, Real hmin, Real hmax, Real hdiv,
                    Real hgdiv, Real hn_max, Real hndiv) {
  paper.xMin = min;
  paper.xMax = max;
  paper.xStep = div;
  paper.minPercent = minPercent;
  paper.maxPercent = xreal::NearestDifference(100, minPercent);
  paper.hmin = hmin;
  paper.hmax = hmax;
  paper.hdiv = hdiv;
  paper.hgdiv = hgdiv;
  paper.hn_max = hn_max;
  paper.hndiv = hndiv;
}

void SetPaperTitles(platform::Chars mainTitle, platform::Chars xTitle, platform::Chars yTitle) {
  CopyTitle(paper.mainTitle, mainTitle);
  CopyTitle(paper.xTitle, xTitle);
  CopyTitle(paper.yTitle, yTitle);
}

void AddValue(Real x) {
  if (paper.count < 0 || paper.count >= kMaxValues) {
    platform::RunTimeError("paper: more than 1001 values");
  }
  paper.values[paper.count].x = x;
  ++paper.count;
}

namespace {

// The bits of the least double not below x. Doubles that are not negative
// order like their bits, so a percent is not below x exactly when its bits
// are not below these: the search then compares integers.
std::uint64_t CeilingBits(const xreal::Ext& x) {
  if (x.IsZero() || x.Negative()) return 0;
  if (x.Exponent() < -1022) return 1;  // below the doubles of the store
  const bool cut = (x.Significand() & 0x7FF) != 0;
  return Real(x).Bits() + (cut ? 1 : 0);
}

}  // namespace

Real PaperValue(Real q) {
  if (q > 0.999) {
    Write("too big");
    ibmscree::Beep();
    return 20.0;
  }
  const auto& t = paper.percentTable;
  // The first row from 1 up whose percent / 100 (cut to 64 bits) is not
  // below q, row 105 at the latest. As q has 53 bits and the percentages
  // are not negative, q <= percent / 100 is 100 q <= percent, exact and
  // without a division; as they ascend strictly, the rows halve.
  const xreal::Ext scaled = 100 * xreal::Ext(q);
  const std::uint64_t key = CeilingBits(scaled);
  int i = 1, last = kPercentRows - 1;
  while (i < last) {
    const int middle = i + (last - i) / 2;
    if (key <= t[middle].percent.Bits()) {
      last = middle;
    } else {
      i = middle + 1;
    }
  }
  // Read in place, not copied: every plotted value comes here.
  RowLine changed;
  const RowLine& line = SameRow(t[i - 1], kRows[i - 1]) && SameRow(t[i], kRows[i])
                            ? kLines[i]
                            : (changed = LineOf(t[i - 1], t[i]));
  return line.value + (scaled - line.percent) * line.valueStep / line.percentStep;
}

Real PercentRow(Real percent) {
  return paper.bottom - paper.pScale * (PaperValue(xreal::Ext(percent) / kHundred) - LowOrdinate());
}

void DrawPercentLine(std::int16_t k) {
  const Real row = PercentRow(k);
  // A frame placed partly off the screen loses the lines that fall off it.
  if (OnScreenRow(row)) {
    const int y = floating::TruncInt(row);
    const int x1 = floating::TruncInt(paper.left), x2 = floating::TruncInt(paper.right);
    if (k % 10 == 0 || k == 1 || k == 5 || k == 95 || k == 99) {
      platform::DrawLine(x1, y, x2, y, 2);
      platform::DrawLine(x1, y + 1, x2, y + 1, 2);
      char label[11] = {};
      graphxy::IntLabel(k, label);
      const int n = static_cast<int>(platform::TextLength(label));
      const int x = floating::RoundInt(paper.left) - 8 * n - 4;
      if (x >= 0 && y - 7 >= 0) {
        graphxy::DrawAnkText(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y - 7),
                             label, 7, 1, 1);
      }
    } else {
      platform::DrawLine(x1, y, x2, y, 7);
    }
  }
  platform::DiscardWaitingKeys();
}

void DrawPercentScale() {
  // Worked out afresh for each paper, which also takes in a changed table.
  paper.lowOrdinateKept = false;
  const Real lo = LowOrdinate();
  const Real hi = PaperValue(xreal::NearestQuotient(paper.maxPercent, 100));
  paper.pScale = (paper.bottom - paper.top) / (hi - lo);

  const Real mp = paper.minPercent;
  const int from = mp <= 1 ? 1 : mp <= 2 ? 2 : 10;
  const int to = mp <= 1 ? 99 : mp <= 2 ? 98 : 95;
  for (int k = from; k < 10; ++k) DrawPercentLine(static_cast<std::int16_t>(k));
  for (int k = 10; k <= 80; k += 2) DrawPercentLine(static_cast<std::int16_t>(k));
  for (int k = 81; k <= to; ++k) DrawPercentLine(static_cast<std::int16_t>(k));

  const int n = static_cast<int>(platform::TextLength(paper.yTitle));
  const int x = floating::RoundInt(paper.left) - n / 2 - 24;
  const int y = floating::RoundInt(paper.top) - 21;
  if (x >= 0 && y >= 0) {
    graphxy::DrawText(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), paper.yTitle, 7,
                      1, 1);
  }
}

void DrawPaper(bool initGraphics, bool gridLines) {
  if (initGraphics) mygrapha::InitGraphics();
  WriteTitleLine();
  platform::SetLineStyle(0xFFFF);
  const PaperState& p = paper;
  mygrapha::ThickLine(7, p.left, p.bottom, p.left, p.top);
  mygrapha::ThickLine(7, p.right, p.bottom, p.right, p.top);
  mygrapha::ThickLine(7, p.left, p.bottom, p.right, p.bottom);
  mygrapha::ThickLine(7, p.left, p.top, p.right, p.top);
  paper.xScale = (p.right - p.left) / (p.xMax - p.xMin);
  paper.xOffset = p.left - p.xScale * p.xMin;
  graphxy::LinearXAxis({p.left, p.right, p.bottom, p.top, p.xMin, p.xMax, p.xStep, p.xScale,
                        p.xOffset, paper.xTitle},
                       gridLines);
  DrawPercentScale();
  paper.count = 0;
}

namespace {

// A key that orders finite doubles as the exact comparison does, -0 and +0
// alike: negative ones reversed below the positive ones.
std::uint64_t OrderKey(Real x) {
  const std::uint64_t bits = x.Bits();
  return bits >> 63 ? std::uint64_t{0} - bits : bits | (std::uint64_t{1} << 63);
}

struct SortItem {
  std::uint64_t key;
  std::uint32_t index;
};

// Least significant byte first, each pass stable; a byte all keys share
// takes no pass.
void RadixSort(std::vector<SortItem>& items) {
  constexpr int kPasses = 8;
  std::array<std::array<std::uint32_t, 256>, kPasses> counts{};
  for (const SortItem& item : items) {
    for (int pass = 0; pass < kPasses; ++pass) ++counts[pass][(item.key >> (8 * pass)) & 0xFF];
  }
  std::vector<SortItem> other(items.size());
  for (int pass = 0; pass < kPasses; ++pass) {
    auto& count = counts[pass];
    const std::uint32_t first = count[(items[0].key >> (8 * pass)) & 0xFF];
    if (first == items.size()) continue;
    std::uint32_t start = 0;
    for (std::uint32_t& c : count) start += std::exchange(c, start);
    for (const SortItem& item : items) other[count[(item.key >> (8 * pass)) & 0xFF]++] = item;
    items.swap(other);
  }
}

// Sorted by the keys when every run of equal keys holds equal entries, which
// is then the only order sorted by value; false when a run holds entries
// that differ (-0 and +0, or their percentages), whose order only the
// comparison sort itself tells.
bool SortByKeys(ValueEntry* begin, int n) {
  if (n < 2) return true;
  std::vector<SortItem> items(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) items[i] = {OrderKey(begin[i].x), static_cast<std::uint32_t>(i)};
  RadixSort(items);
  std::vector<ValueEntry> sorted(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) sorted[i] = begin[items[i].index];
  for (int i = 1; i < n; ++i) {
    if (items[i].key == items[i - 1].key && (sorted[i].x.Bits() != sorted[i - 1].x.Bits() ||
                                             sorted[i].p.Bits() != sorted[i - 1].p.Bits())) {
      return false;
    }
  }
  std::copy(sorted.begin(), sorted.end(), begin);
  return true;
}

}  // namespace

void SortValues() {
  // Ascending by value, the entries of equal value in the order the
  // comparison sort leaves them.
  const auto begin = paper.values.begin(), end = begin + paper.count;
  // The keys make every comparison the one the exact comparison makes, so
  // the sort moves the entries just the same; an infinity or a NaN takes
  // the exact comparison and its run-time error.
  if (std::all_of(begin, end, [](const ValueEntry& e) { return e.x.Finite(); })) {
    // The comparison sort mispredicts about every other comparison; the
    // radix sort has no such branches.
    if (SortByKeys(paper.values.data(), paper.count)) return;
    std::sort(begin, end, [](const ValueEntry& a, const ValueEntry& b) {
      return OrderKey(a.x) < OrderKey(b.x);
    });
  } else {
    std::sort(begin, end, [](const ValueEntry& a, const ValueEntry& b) { return a.x < b.x; });
  }
}

void DrawHistogram() {
  struct HistClass {
    Real bound = 0;
    std::int16_t count = 0;
  };
  std::array<HistClass, kMaxClasses + 1> classes{};
  const PaperState& p = paper;

  graphxy::SetFrame(170, 340, 40, 430);
  graphxy::SetScales(p.hmin, p.hmax, p.hdiv, 0, p.hn_max * 1.001, p.hndiv);
  graphxy::SetTitles(paper.xTitle, "");
  graphxy::DrawFrame(false, true, false, graphxy::AxisLinear, graphxy::AxisLinear);

  // The bounds would never reach hmax with a width of zero or below, and
  // the table holds 105 classes.
  if (!(p.hgdiv > 0)) {
    WaitMessage(kHgdivNotPositive, realconv::EngineeringText(p.hgdiv, 8, 0));
    return;
  }
  const xreal::Divisor width(p.hgdiv);
  int k = 0;
  Real b = p.hmin;
  while (b < p.hmax) {
    if (k == kMaxClasses) {
      WaitMessage(kTooManyClasses, realconv::EngineeringText(p.hgdiv, 8, 0));
      return;
    }
    classes[k] = {b, 0};
    b = b + p.hgdiv;
    ++k;
  }
  classes[k] = {b, 0};
  const int classCount = k;

  for (int i = 0; i < p.count; ++i) {
    const Real x = p.values[i].x;
    const Real c = (x - p.hmin) / width;
    if (c <= -1) {
      WaitMessage(kOutOfRange, realconv::EngineeringText(x, 8, 0));
      return;
    }
    // A value at or past hmax is in no drawn class.
    std::int64_t index = 0;
    if (c < classCount && xreal::IntegerPart(c, index)) ++classes[index].count;
  }

  for (int i = 0; i < classCount; ++i) {
    const Real x0 = classes[i].bound;
    const Real x1 = classes[i + 1].bound > p.hmax ? p.hmax : classes[i + 1].bound;
    const Real h = floating::FloatInt(classes[i].count);
    graphxy::Stem(4, x0, h);
    graphxy::Stem(4, x1, h);
    graphxy::Span(4, x0, x1, h);
  }
}

void PlotMark(std::uint8_t markType, std::int16_t colour, Real x, Real percent) {
  if (percent > paper.maxPercent) {
    Write(kPercentTooLarge);
    Write(kCrLf);
    return;
  }
  if (percent < paper.minPercent) {
    Write(kPercentTooSmall);
    Write(kCrLf);
    return;
  }
  constexpr int s = 1;
  const Real sx = paper.xOffset + paper.xScale * x;
  const Real sy = PercentRow(percent);
  // A value far left of the paper gets no mark; the listing and the key
  // loop go on.
  if (sx < 0) {
    Write(kXTooSmall);
    Write(kCrLf);
    return;
  }
  const int ix = sx > 0 && sx <= 32767 ? floating::RoundInt(sx) : floating::RoundInt(paper.left);
  int iy;
  int c = colour;
  if (sy > paper.bottom) {
    iy = floating::RoundInt(1.1 * paper.bottom);
  } else if (sy < s + 1) {
    iy = 5;
    c = colour + 1;
  } else {
    iy = floating::RoundInt(sy);
  }
  switch (markType) {
    case MarkCircle:
      mygrapha::Circle(ix, iy, s, c);
      mygrapha::Circle(ix, iy, s + 1, c);
      break;
    case MarkCross:
      platform::DrawLine(ix - s, iy - s, ix + s, iy + s, c);
      platform::DrawLine(ix + s, iy - s, ix - s, iy + s, c);
      platform::DrawLine(ix - s, iy - s - 1, ix + s, iy + s - 1, c);
      platform::DrawLine(ix + s, iy - s - 1, ix - s, iy + s - 1, c);
      break;
    case MarkSquare:
      platform::DrawLine(ix - s, iy - s, ix - s, iy + s, c);
      platform::DrawLine(ix - s, iy - s, ix + s, iy - s, c);
      platform::DrawLine(ix - s, iy + s, ix + s, iy + s, c);
      platform::DrawLine(ix + s, iy + s, ix + s, iy - s, c);
      break;
    case MarkTriangle:
      platform::DrawLine(ix, iy - s, ix - s, iy + s, c);
      platform::DrawLine(ix, iy - s, ix + s, iy + s, c);
      platform::DrawLine(ix - s, iy + s, ix + s, iy + s, c);
      break;
    case MarkDot:
      platform::PlotPixel(ix, iy, c);
      break;
    default:
      break;
  }
}

void FinishPaper(std::uint8_t markType, std::int16_t colour) {
  WriteTitleLine();
  SortValues();
  DrawHistogram();
  SetPlottingPositions();
  const int n = paper.count;
  auto listLine = [](int i) {
    Write(realconv::IntText(i, 3));
    Write(realconv::RealText(paper.values[i - 1].x, 4, 8));
    Write(kCrLf);
  };
  ibmscree::GotoXY(0, 4);
  for (int i = 1; i <= n - 1; ++i) {
    if ((i - 1) % 20 == 0) ibmscree::GotoXY(0, 4);
    listLine(i);
    PlotMark(markType, colour, paper.values[i - 1].x, paper.values[i - 1].p);
    platform::DiscardWaitingKeys();
  }
  // The largest value is at 100 %, off every paper: listed, not plotted.
  if (n >= 1) listLine(n);
  WriteTitleLine();
  paper.count = 0;
}

PaperView View() {
  return {paper.left,       paper.right,      paper.bottom, paper.top,
          paper.minPercent, paper.maxPercent, paper.hgdiv};
}

Real ValueColumn(Real x) {
  return paper.xOffset + paper.xScale * x;
}

bool OnPercentScale(Real percent) {
  return !(percent / 100 > 0.999);
}

}  // namespace probpaper
