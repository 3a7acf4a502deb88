#include "stats/overlay.h"

#include <cmath>

#include "graphxy/graphxy.h"
#include "platform/screen/screen.h"
#include "probpaper/probpaper.h"
#include "stats/normal.h"

namespace stats {

Box InsideFrame(double left, double right, double bottom, double top) {
  // The pen covers each edge and the pixel before it (left and above).
  return {left + 1, right - 2, top + 1, bottom - 2};
}

bool ClipSegment(Point& a, Point& b, const Box& box) {
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y))
    return false;
  const double dx = b.x - a.x, dy = b.y - a.y;
  double t0 = 0, t1 = 1;
  // Each edge: the part of the segment with p t <= q is inside it.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - box.left, box.right - a.x, a.y - box.top, box.bottom - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
  }
  const Point start = a;
  a = {start.x + t0 * dx, start.y + t0 * dy};
  b = {start.x + t1 * dx, start.y + t1 * dy};
  return true;
}

std::vector<Point> FittedLinePoints(double mean, double sd) {
  std::vector<Point> points;
  const probpaper::PaperView view = probpaper::View();
  const double lo = view.minPercent.ToDouble(), hi = view.maxPercent.ToDouble();
  if (!(sd > 0) || !(lo < hi) || !probpaper::OnPercentScale(lo)) return points;
  auto add = [&](double percent) {
    if (!(percent > 0 && percent < 100) || !probpaper::OnPercentScale(percent)) return;
    const double x = mean + sd * NormalQuantile(percent / 100);
    points.push_back(
        {probpaper::ValueColumn(x).ToDouble(), probpaper::PercentRow(percent).ToDouble()});
  };
  add(lo);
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
    double count = n * width * NormalPdf((x - mean) / sd) / sd;
    // Far below a pixel, or far above the screen: the mapping stays clear
    // of tiny and huge numbers.
    if (!(count >= 1e-9)) count = 0;
    if (count > 1e15) count = 1e15;
    points.push_back({graphxy::ScreenXOf(x).ToDouble(), graphxy::ScreenYOf(count).ToDouble()});
  };
  const int steps =
      std::max(1, static_cast<int>(std::lround(frame.right.ToDouble() - frame.left.ToDouble())));
  const double span = xMax - xMin;
  bool meanDone = !(mean > xMin && mean < xMax);
  for (int k = 0; k <= steps; ++k) {
    const double x = xMin + span * k / steps;
    if (!meanDone && x >= mean) {
      if (x > mean) add(mean);
      meanDone = true;
    }
    add(x);
  }
  return points;
}

void DrawPolyline(const std::vector<Point>& points, const Box& inside) {
  platform::SetLineStyle(0xFFFF);
  for (std::size_t i = 1; i < points.size(); ++i) {
    Point a = points[i - 1], b = points[i];
    if (!ClipSegment(a, b, inside)) continue;
    platform::DrawLine(static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(a.y)),
                       static_cast<int>(std::lround(b.x)), static_cast<int>(std::lround(b.y)),
                       kOverlayColour);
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

}  // namespace stats
