/*
 * Builds a data file's text in memory: two title lines, the histogram parameters, the paper
 * parameters, a remark on how the scales were chosen, then the values.
 */
#include "zentaprep/datafile.h"

#include "zentaprep/texts.h"

namespace zentaprep {
namespace {

constexpr char kCrLf[] = "\r\n";
constexpr int kValuesPerLine = 10;

bool IsSjisLead(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

}  // namespace

std::string TitleLine(std::string sjis) {
  std::size_t n = 0;
  while (n < sjis.size()) {
    const unsigned char c = static_cast<unsigned char>(sjis[n]);
    // A lead byte at the very end has no partner and counts as one byte. A pair that starts at
    // byte 65 would reach 67, over the limit of 66, so it is dropped whole.
    const std::size_t width = IsSjisLead(c) && n + 1 < sjis.size() ? 2 : 1;
    if (n + width > kTitleBytes) break;
    if (width == 1 && (c < 0x20 || c == 0x7F)) sjis[n] = ' ';
    n += width;
  }
  sjis.resize(n);
  return sjis;
}

std::string DataFileText(const std::string& mainTitle, const std::string& xTitle, const Scales& s,
                         const std::vector<std::string>& texts) {
  std::string file = TitleLine(mainTitle) + kCrLf + TitleLine(xTitle) + kCrLf;
  file += Text(s.histogram.lo) + ", " + Text(s.histogram.hi) + ", " + Text(s.histogram.step) +
          ", " + Text(s.classWidth) + ", " + Text(s.countMax) + ", " + Text(s.countStep) + " ' " +
          kHistogramComment + kCrLf;
  file += Text(s.paper.lo) + ", " + Text(s.paper.hi) + ", " + Text(s.paper.step) + ", " +
          Text(s.minPercent) + " ' " + kPaperComment + kCrLf;
  file += "' " + s.how + kCrLf;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    file += texts[i];
    // 23 values break after the 10th, 20th and 23rd; 20 values get no second break at the end.
    file += (i + 1) % kValuesPerLine == 0 || i + 1 == texts.size() ? kCrLf : ", ";
  }
  return file;
}

}  // namespace zentaprep
