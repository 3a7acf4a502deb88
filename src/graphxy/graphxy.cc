#include "graphxy/graphxy.h"

namespace graphxy {

GraphState graph;
void ResetGraph() { graph = GraphState{}; }

// Placeholders until the graph lands.
void SetFrame(std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
void SetScales(double, double, double, double, double, double) {}
void SetTitles(platform::Chars, platform::Chars) {}
void DrawFrame(bool, bool, bool, std::uint8_t, std::uint8_t) {}
void MoveTo(double, double) {}
void LineTo(std::uint16_t, double, double) {}
void Stem(std::uint16_t, double, double) {}
void Span(std::uint16_t, double, double, double) {}
void LinearXAxis(const XAxisFrame&, bool) {}

}  // namespace graphxy
