// The fitted normal distribution drawn over the finished graphs: the line
// on the probability paper and the curve over the histogram.
#pragma once

#include <vector>

namespace stats {

// Light cyan: no other part of the screen uses it, and it stands apart from
// the red bars, the brown marks, the green and grey grid.
constexpr int kOverlayColour = 11;

struct Point {
  double x = 0, y = 0;  // screen pixels, real
};
// Inclusive bounds in screen pixels.
struct Box {
  double left = 0, right = 0, top = 0, bottom = 0;
};

// The pixels inside a frame drawn with the 2x2 pen around these edges.
Box InsideFrame(double left, double right, double bottom, double top);

// Cuts the segment a-b to the box (Liang-Barsky); false when none of it is
// inside or a coordinate is not finite.
bool ClipSegment(Point& a, Point& b, const Box& box);

// Screen points of the fitted line x = mean + sd z(p/100) on the paper, p
// from minPercent to maxPercent (ends and every 0.1 % between).
std::vector<Point> FittedLinePoints(double mean, double sd);
// Screen points of the expected counts per class n hgdiv φ((x-mean)/sd)/sd
// over the histogram's horizontal range, a point a pixel and one at the mean.
std::vector<Point> FittedCurvePoints(int n, double mean, double sd);

// The polyline, clipped to the box, in the overlay colour.
void DrawPolyline(const std::vector<Point>& points, const Box& inside);

// Both, each inside its frame; nothing without a spread (sd > 0).
void DrawFittedLine(double mean, double sd);
void DrawFittedCurve(int n, double mean, double sd);

}  // namespace stats
