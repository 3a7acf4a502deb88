// Every module of the program as at the start of a run: what the tests and
// the fuzz targets call between runs in one process.
#pragma once

namespace zentavio {

void ResetModules();

}  // namespace zentavio
