#include "zentavio/drawing.h"

namespace zentavio {

// Placeholders until the graphs land: a load ends the run.
void DrawGraphs(const DataSet&) {}
void ServeKeys() {}

}  // namespace zentavio
