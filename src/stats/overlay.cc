/*
 * Lays the fitted normal distribution, its band, the limits and a ring over two graphs already on
 * the screen. The point builders map values through the paper's or the histogram's own scales into
 * real-valued pixel positions; DrawPolyline then clips each piece to the frame's interior and
 * rounds last. Each drawing function fetches the view afresh and keeps nothing between calls. The
 * screen itself is the shared state: label placement reads pixels back, so what was drawn earlier
 * decides where a label can go.
 */
#include "stats/overlay.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphxy/graphxy.h"
#include "graphxy/text.h"
#include "mygrapha/mygrapha.h"
#include "platform/screen/screen.h"
#include "probpaper/probpaper.h"
#include "stats/normal.h"

namespace stats {

// With edges at 100 and 200 the pen covers 99 to 100 and 199 to 200, which leaves 101 to 198, both
// included.
Box InsideFrame(double left, double right, double bottom, double top) {
  // The pen covers each edge and the pixel before it (left and above).
  return {left + 1, right - 2, top + 1, bottom - 2};
}

// Narrows the range t0 to t1 of the segment, edge by edge, and writes a and b only when something
// remains, so a false result leaves both as they were. From (0, 5) to (10, 5) with a box from 2 to
// 6 across, t0 becomes 0.2 and t1 0.6, and the ends move to x = 2 and x = 6.
bool ClipSegment(Point& a, Point& b, const Box& box) {
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y))
    return false;
  const double dx = b.x - a.x, dy = b.y - a.y;
  double t0 = 0, t1 = 1;
  // Each edge: the part of the segment with p t <= q is inside it.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - box.left, box.right - a.x, a.y - box.top, box.bottom - a.y};
  for (int i = 0; i < 4; ++i) {
    // Parallel to this edge there is no crossing to divide for: the segment lies wholly on one
    // side, and the sign of q tells which. A segment of no length takes this path for all four
    // edges.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    // A negative p means the segment enters across this edge, which can only raise t0; a positive
    // one means it leaves, which can only lower t1. Once the two pass each other nothing is
    // inside.
    if (p[i] < 0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
  }
  // Both new ends are measured from the old a, which the next line overwrites.
  const Point start = a;
  a = {start.x + t0 * dx, start.y + t0 * dy};
  b = {start.x + t1 * dx, start.y + t1 * dy};
  return true;
}

std::vector<Point> FittedLinePoints(double mean, double sd) {
  std::vector<Point> points;
  const probpaper::PaperView view = probpaper::View();
  const double lo = view.minPercent.ToDouble(), hi = view.maxPercent.ToDouble();
  // Written as negated comparisons so that a NaN also ends here with no points.
  if (!(sd > 0) || !(lo < hi) || !probpaper::OnPercentScale(lo)) return points;
  // The quantile is infinite at 0 and 100 percent, so those rows are skipped.
  auto add = [&](double percent) {
    if (!(percent > 0 && percent < 100) || !probpaper::OnPercentScale(percent)) return;
    const double x = mean + sd * NormalQuantile(percent / 100);
    points.push_back(
        {probpaper::ValueColumn(x).ToDouble(), probpaper::PercentRow(percent).ToDouble()});
  };
  add(lo);
  // Counts whole tenths of a percent, so no rounding error builds up along the scale. From lo =
  // 0.25 the first k is 3, for 0.3 %. The test inside keeps a tenth that equals an end from being
  // added twice.
  for (int k = static_cast<int>(std::floor(lo * 10)) + 1; k < hi * 10; ++k) {
    if (k / 10.0 > lo && k / 10.0 < hi) add(k / 10.0);
  }
  add(hi);
  return points;
}

std::vector<Point> FittedCurvePoints(int n, double mean, double sd) {
  std::vector<Point> points;
  const graphxy::FrameView frame = graphxy::Frame();
  const double width = probpaper::View().hgdiv.ToDouble();
  const double xMin = frame.xMin.ToDouble(), xMax = frame.xMax.ToDouble();
  if (!(sd > 0) || !(width > 0) || !std::isfinite(width) || !(xMax > xMin)) return points;
  auto add = [&](double x) {
    // The density times the class width is the share expected in a class, and n makes it a count:
    // for n = 100, width 0.5 and sd 1 the peak is about 19.9.
    double count = n * width * NormalPdf((x - mean) / sd) / sd;
    // Far below a pixel, or far above the screen: the mapping stays clear
    // of tiny and huge numbers.
    if (!(count >= 1e-9)) count = 0;
    if (count > 1e15) count = 1e15;
    points.push_back({graphxy::ScreenXOf(x).ToDouble(), graphxy::ScreenYOf(count).ToDouble()});
  };
  // One step a pixel column; the minimum of 1 keeps the division by steps below valid.
  const int steps =
      std::max(1, static_cast<int>(std::lround(frame.right.ToDouble() - frame.left.ToDouble())));
  const double span = xMax - xMin;
  // A mean outside the range, or on its ends, needs no point of its own.
  bool meanDone = !(mean > xMin && mean < xMax);
  for (int k = 0; k <= steps; ++k) {
    const double x = xMin + span * k / steps;
    // The mean goes in just before the first column past it, so x stays ascending and the peak is
    // not cut off between two columns. When a column falls exactly on the mean, that column
    // serves.
    if (!meanDone && x >= mean) {
      if (x > mean) add(mean);
      meanDone = true;
    }
    add(x);
  }
  return points;
}

// Clipping comes before rounding, so a point far off the screen is never converted to int. A
// segment with an end that is not finite is left out as a gap, and fewer than two points draw
// nothing.
void DrawPolyline(const std::vector<Point>& points, const Box& inside, int colour) {
  platform::SetLineStyle(0xFFFF);
  for (std::size_t i = 1; i < points.size(); ++i) {
    Point a = points[i - 1], b = points[i];
    if (!ClipSegment(a, b, inside)) continue;
    platform::DrawLine(static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(a.y)),
                       static_cast<int>(std::lround(b.x)), static_cast<int>(std::lround(b.y)),
                       colour);
  }
}

void DrawFittedLine(double mean, double sd) {
  const probpaper::PaperView view = probpaper::View();
  DrawPolyline(FittedLinePoints(mean, sd),
               InsideFrame(view.left.ToDouble(), view.right.ToDouble(), view.bottom.ToDouble(),
                           view.top.ToDouble()));
}

void DrawFittedCurve(int n, double mean, double sd) {
  const graphxy::FrameView frame = graphxy::Frame();
  DrawPolyline(FittedCurvePoints(n, mean, sd),
               InsideFrame(frame.left.ToDouble(), frame.right.ToDouble(), frame.bottom.ToDouble(),
                           frame.top.ToDouble()));
}

std::vector<Point> BandPoints(double mean, double sd, double d, bool upper) {
  std::vector<Point> points;
  const probpaper::PaperView view = probpaper::View();
  const double lo = view.minPercent.ToDouble(), hi = view.maxPercent.ToDouble();
  if (!(sd > 0) || !(d > 0 && d < 0.5) || !(lo < hi) || !probpaper::OnPercentScale(lo))
    return points;
  // Above the line (more of the values below x than expected) the
  // percentage is Φ(z) + d, so z = z(p - d); below it z(p + d). Where a side
  // begins, z runs off to infinity: a percentage just past it takes the
  // line out of the frame.
  std::vector<double> percents = {lo, hi, upper ? 100 * (d + 1e-12) : 100 * (1 - d - 1e-12)};
  for (int k = static_cast<int>(std::floor(lo * 10)) + 1; k < hi * 10; ++k) {
    if (k / 10.0 > lo && k / 10.0 < hi) percents.push_back(k / 10.0);
  }
  // The side's starting percentage was appended out of order, and DrawPolyline joins neighbours,
  // so the rows must ascend.
  std::sort(percents.begin(), percents.end());
  for (double percent : percents) {
    // The starting percentage can lie outside the paper's range, unlike the tenths.
    if (!(percent >= lo && percent <= hi) || !probpaper::OnPercentScale(percent)) continue;
    const double q = upper ? percent / 100 - d : percent / 100 + d;
    // Rows where this side of the band does not exist have no quantile.
    if (!(q > 0 && q < 1)) continue;
    const double x = mean + sd * NormalQuantile(q);
    points.push_back(
        {probpaper::ValueColumn(x).ToDouble(), probpaper::PercentRow(percent).ToDouble()});
  }
  return points;
}

void DrawBand(double mean, double sd, double d) {
  const probpaper::PaperView view = probpaper::View();
  const Box inside = InsideFrame(view.left.ToDouble(), view.right.ToDouble(),
                                 view.bottom.ToDouble(), view.top.ToDouble());
  // Two separate polylines, so that no stroke joins the end of one side to the start of the other.
  for (bool upper : {true, false})
    DrawPolyline(BandPoints(mean, sd, d, upper), inside, kBandColour);
}

namespace {

constexpr int kLabelHeight = 16, kCharWidth = 8;

// Nothing but the background and the grid's colours under the label.
bool LabelFits(int x0, int y0, int width, const Box& inside) {
  // The bounds are inclusive: 24 pixels from x0 = 100 end at 123. The top is not tested, because
  // LimitIn starts the label two rows below it.
  if (x0 < inside.left || x0 + width - 1 > inside.right || y0 + kLabelHeight - 1 > inside.bottom)
    return false;
  for (int y = y0; y < y0 + kLabelHeight; ++y) {
    for (int x = x0; x < x0 + width; ++x) {
      const int c = platform::ReadPixel(x, y);
      if (c != 0 && c != 2 && c != 7) return false;
    }
  }
  return true;
}

void LimitIn(double column, const Box& inside, const char* label) {
  // Tested before rounding so that only a column within the frame is converted to int, and again
  // after it, since 198.6 inside a right bound of 198.7 rounds to 199.
  if (!std::isfinite(column) || column < inside.left || column > inside.right) return;
  const int x = static_cast<int>(std::lround(column));
  if (x < inside.left || x > inside.right) return;
  const int top = static_cast<int>(inside.top), bottom = static_cast<int>(inside.bottom);
  platform::SetLineStyle(0xFFFF);
  platform::DrawLine(x, top, x, bottom, kLimitColour);
  // With a three-letter label (24 pixels) and the line at x = 300, the right place covers 302 to
  // 325 and the left one 275 to 298, each a pixel clear of the line. If neither fits, the line
  // stays without a label.
  const int width = static_cast<int>(std::strlen(label)) * kCharWidth;
  const int y = top + 2;
  // Right of the line, else left of it.
  for (int x0 : {x + 2, x - 1 - width}) {
    if (LabelFits(x0, y, width, inside)) {
      graphxy::DrawAnkText(static_cast<std::uint16_t>(x0), static_cast<std::uint16_t>(y),
                           platform::Chars(label, std::strlen(label)), kLimitColour, 1, 1);
      return;
    }
  }
}

}  // namespace

// The two frames are handled independently: the limit may fall inside one and outside the other.
void DrawLimit(double value, const char* label) {
  const probpaper::PaperView view = probpaper::View();
  LimitIn(probpaper::ValueColumn(value).ToDouble(),
          InsideFrame(view.left.ToDouble(), view.right.ToDouble(), view.bottom.ToDouble(),
                      view.top.ToDouble()),
          label);
  const graphxy::FrameView frame = graphxy::Frame();
  LimitIn(graphxy::ScreenXOf(value).ToDouble(),
          InsideFrame(frame.left.ToDouble(), frame.right.ToDouble(), frame.bottom.ToDouble(),
                      frame.top.ToDouble()),
          label);
}

void RingValue(double value, double percent) {
  const probpaper::PaperView view = probpaper::View();
  const Box inside = InsideFrame(view.left.ToDouble(), view.right.ToDouble(),
                                 view.bottom.ToDouble(), view.top.ToDouble());
  constexpr int kRadius = 4;  // clear of the mark's circles of 1 and 2
  const double column = probpaper::ValueColumn(value).ToDouble();
  double row;
  // Beyond the percent range the ring's centre is set one radius inside the edge, so that the
  // whole ring stays in the frame.
  if (percent > view.maxPercent.ToDouble()) {
    row = inside.top + kRadius;
  } else if (percent < view.minPercent.ToDouble()) {
    row = inside.bottom - kRadius;
  } else {
    row = probpaper::PercentRow(percent).ToDouble();
  }
  if (!std::isfinite(column) || column - kRadius < inside.left || column + kRadius > inside.right)
    return;
  const int x = static_cast<int>(std::lround(column)), y = static_cast<int>(std::lround(row));
  // Checked again on the rounded row, since a percentage near either end of the range can put part
  // of the ring over the frame.
  if (y - kRadius < inside.top || y + kRadius > inside.bottom) return;
  mygrapha::Circle(x, y, kRadius, kLimitColour);
}

}  // namespace stats
