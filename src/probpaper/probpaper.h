// The histogram of the values and, beside it, the normal probability paper
// on which the sorted values are plotted against their cumulative
// percentage. WaitMessage (waitmessage.h) belongs to this module too.
#pragma once

#include <array>
#include <cstdint>

#include "platform/chars.h"
#include "xreal/xreal.h"

namespace probpaper {

using xreal::Real;

constexpr int kTitleSize = 67;
constexpr int kMaxValues = 1001;
constexpr int kPercentRows = 106;       // filled rows of the percent table
constexpr int kPercentTableSize = 111;  // rows 106 to 110 stay zero
constexpr int kMaxClasses = 105;        // histogram classes; one more bound closes them

struct ValueEntry {
  Real x = 0;  // the data value
  Real p = 0;  // its plotting percentage, set by FinishPaper
};

struct PercentPoint {
  Real percent = 0;     // a percentage
  Real paperValue = 0;  // its ordinate on the paper, in paper units
};

// The marks of FinishPaper; 5 or more draws nothing.
constexpr std::uint8_t MarkCircle = 0;
constexpr std::uint8_t MarkCross = 1;
constexpr std::uint8_t MarkSquare = 2;
constexpr std::uint8_t MarkTriangle = 3;
constexpr std::uint8_t MarkDot = 4;

std::array<PercentPoint, kPercentTableSize> MakePercentTable();

struct PaperState {
  // The paper's frame in screen pixels (y grows downward).
  Real left = 180, right = 560;
  Real bottom = 350, top = 40;
  // Value axis.
  Real xMin = 0, xMax = 100, xStep = 10;
  Real minPercent = 0, maxPercent = 0;
  Real xScale = 0, xOffset = 0;
  Real pScale = 0;  // pixels per paper unit
  // Histogram: horizontal range and step, class width, vertical maximum and step.
  Real hmin = 0, hmax = 0, hdiv = 0, hgdiv = 0, hn_max = 0, hndiv = 0;
  std::array<char, kTitleSize> mainTitle{};
  std::array<char, kTitleSize> xTitle = {'x', 'x', 'x', 'x', 'x'};
  std::array<char, kTitleSize> yTitle = {'y', 'y', 'y', 'y', 'y'};
  std::array<ValueEntry, kMaxValues> values{};
  std::int16_t count = 0;
  std::array<PercentPoint, kPercentTableSize> percentTable = MakePercentTable();
  // The paper ordinate of minPercent, which every plotted row needs: kept
  // for the minPercent it was worked out for, and only when working it out
  // wrote nothing ("too big"), so that each use still writes what it wrote.
  bool lowOrdinateKept = false;
  Real lowOrdinateFor = 0, lowOrdinate = 0;
};
extern PaperState paper;
void ResetPaper();

// Set-up, in the driver's order: place, parameters, titles, DrawPaper, the
// values, FinishPaper.
void SetPaperPlace(std::int16_t x1, std::int16_t x2, std::int16_t y1, std::int16_t y2);
void SetPaperParams(Real min, Real max, Real div, Real minPercent, Real hmin, Real hmax, Real hdiv,
                    Real hgdiv, Real hn_max, Real hndiv);
void SetPaperTitles(platform::Chars mainTitle, platform::Chars xTitle, platform::Chars yTitle);
void AddValue(Real x);

// The paper's frame, value axis, percent grid and title; empties the store.
void DrawPaper(bool initGraphics, bool gridLines);
// Sorts, draws the histogram, lists the values and plots them.
void FinishPaper(std::uint8_t markType, std::int16_t colour);

// The paper ordinate of the probability q (0.5 for 50 %); above 0.999
// "too big", a beep and 20.
Real PaperValue(Real q);
// The screen row (real) of the percentage `percent`.
Real PercentRow(Real percent);

// Read-only views for what is drawn over the finished paper: its frame and
// percent range, the screen column (real) of a value, and whether
// PercentRow can place a percentage (no "too big").
struct PaperView {
  Real left, right, bottom, top;  // screen pixels
  Real minPercent, maxPercent;
  Real hgdiv;  // the histogram's class width
};
PaperView View();
Real ValueColumn(Real x);
bool OnPercentScale(Real percent);

// The steps, for tests.
void DrawPercentScale();
void DrawPercentLine(std::int16_t k);
void SortValues();
void DrawHistogram();
void PlotMark(std::uint8_t markType, std::int16_t colour, Real x, Real percent);

}  // namespace probpaper
