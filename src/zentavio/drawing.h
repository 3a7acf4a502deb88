// The drawing sequence and the closing key loop.
#pragma once

#include "zentavio/dataset.h"

namespace zentavio {

// Hands the data set to the paper module and draws both graphs.
void DrawGraphs(const DataSet& data);
// The beep, then H prints, L and F feed paper, any other key ends.
void ServeKeys();

}  // namespace zentavio
