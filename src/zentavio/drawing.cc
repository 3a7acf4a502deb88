#include "zentavio/drawing.h"

#include <vector>

#include "hardcpts/hardcpts.h"
#include "ibmscree/ibmscree.h"
#include "platform/console/console.h"
#include "platform/devices/printer.h"
#include "platform/input/keyboard.h"
#include "probpaper/probpaper.h"
#include "stats/stats.h"
#include "zentavio/texts.h"

namespace zentavio {

void DrawGraphs(const DataSet& data) {
  probpaper::SetPaperPlace(390, 610, 40, 430);
  probpaper::SetPaperParams(data.min, data.max, data.div, data.minPercent, data.hmin, data.hmax,
                            data.hdiv, data.hgdiv, data.hn_max, data.hndiv);
  probpaper::SetPaperTitles(data.mainTitle, data.xTitle, "[%]");
  probpaper::DrawPaper(true, true);
  ibmscree::GotoXY(0, 0);
  for (const char* line : kCaptions) platform::ConsoleWrite(line);
  for (int i = 0; i <= data.lastIndex; ++i) probpaper::AddValue(data.values[i]);
  probpaper::FinishPaper(probpaper::MarkCircle, 6);
  // The statistics work in plain doubles of their own.
  std::vector<double> values;
  for (int i = 0; i <= data.lastIndex; ++i) values.push_back(data.values[i].ToDouble());
  stats::AfterListing(values);
}

namespace {

void LineFeeds() {
  hardcpts::PrintLineFeed();
  hardcpts::PrintLineFeed();
}

// What one key sent is one job: it leaves in one write, then the beep.
void JobDone() {
  platform::PrinterFlush();
  ibmscree::Beep();
}

}  // namespace

void ServeKeys() {
  ibmscree::Beep();
  for (;;) {
    // At the end of scripted input the loop ends as on Esc.
    const unsigned char key = platform::ReadKey(0x1B);
    switch (key) {
      case 'H':
      case 'h':
        LineFeeds();
        hardcpts::VGAHardCopy('E', 150, 640, 0, 460, 33, 8, 1);
        LineFeeds();
        JobDone();
        break;
      case 'L':
      case 'l':
        LineFeeds();
        JobDone();
        break;
      case 'F':
      case 'f':
        hardcpts::PrintFormFeed();
        JobDone();
        break;
      default:
        platform::DiscardWaitingKeys();
        return;
    }
  }
}

}  // namespace zentavio
