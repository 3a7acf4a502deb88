/*
 * Restores shared state by assigning a fresh DriverState and calling the modules' own resets, the
 * platform's last.
 */
#include "zentavio/reset.h"

#include "graphxy/graphxy.h"
#include "hardcpts/hardcpts.h"
#include "mygrapha/mygrapha.h"
#include "platform/reset/reset.h"
#include "probpaper/probpaper.h"
#include "stats/stats.h"
#include "zentavio/driver.h"
#include "zentavio/loader.h"

namespace zentavio {

void ResetModules() {
  driver = DriverState{};
  // Closes a data file the loader still holds open.
  ResetLoader();
  stats::ResetStats();
  probpaper::ResetPaper();
  hardcpts::ResetHardcopy();
  graphxy::ResetGraph();
  mygrapha::ResetMygrapha();
  platform::ResetPlatform();
}

}  // namespace zentavio
