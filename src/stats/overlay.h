// The fitted normal distribution drawn over the finished graphs: the line
// on the probability paper and the curve over the histogram.
#pragma once

#include <vector>

namespace stats {

// Light cyan: no other part of the screen uses it, and it stands apart from
// the red bars, the brown marks, the green and grey grid.
constexpr int kOverlayColour = 11;
// The band in the line's family, darker: cyan.
constexpr int kBandColour = 3;
// The limits and the suspect value's ring: light magenta, far from
// everything else on the screen.
constexpr int kLimitColour = 13;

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

// The polyline, clipped to the box.
void DrawPolyline(const std::vector<Point>& points, const Box& inside, int colour = kOverlayColour);

// Both, each inside its frame; nothing without a spread (sd > 0).
void DrawFittedLine(double mean, double sd);
void DrawFittedCurve(int n, double mean, double sd);

// The band's two lines on the paper: the percentages 100 (Φ(z) ± d) of the
// fitted normal, drawn from the rows (x = mean + sd z(p/100 ∓ d)), each
// side where it exists.
std::vector<Point> BandPoints(double mean, double sd, double d, bool upper);
void DrawBand(double mean, double sd, double d);

// A vertical line at the value's column inside each frame (histogram and
// paper) where the column falls inside, labelled at the top where the
// label's cells hold nothing but the grid and the background.
void DrawLimit(double value, const char* label);

// A ring around the value's place on the paper: its mark, or for a value
// the paper does not plot (the largest, or beyond the percent range) the
// edge row it lies past.
void RingValue(double value, double percent);

}  // namespace stats
