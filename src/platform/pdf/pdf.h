// PDF documents of pages that each show at most one image: the printer's
// pages and the screen. Sizes and places are in thousandths of a point
// (1/72000 inch), so that every figure is an exact decimal.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/picture/screenview.h"

namespace platform {

struct PdfImage {
  int width = 0, height = 0;
  int bitsPerSample = 1;  // 1, 2, 4 or 8
  std::string_view rows;  // top row first, each row a whole number of bytes
  // Empty: a bilevel image whose 1 bits are ink (black) on the paper's white.
  // Else the colours of the sample values 0, 1, ...
  std::vector<std::array<std::uint8_t, 3>> palette;
  // Placement: left edge and bottom edge from the page's lower left corner.
  long x = 0, y = 0, shownWidth = 0, shownHeight = 0;
};

struct PdfPage {
  long width = 0, height = 0;
  std::optional<PdfImage> image;  // none: a blank page
};

struct PdfInfo {
  std::string title;         // UTF-8 or any bytes; shown as the document's title
  std::string creationDate;  // "D:YYYYMMDDHHmmSS", or empty
  std::string creator;       // the program
};

// The whole document. Images are Flate-compressed and drawn without
// smoothing between samples.
std::string PdfDocument(const std::vector<PdfPage>& pages, const PdfInfo& info);

// One A4 landscape page showing the picture of `view` whole and centred, at
// 64 pixels an inch, each pixel a sharp square.
std::string PicturePdf(const ScreenView& view, const PdfInfo& info);

// The PDF date of a time in seconds since 1970: "D:20261221062200Z".
std::string PdfDate(long long unixTime);

// The sizes of paper, in thousandths of a point.
constexpr long kA4Width = 595276, kA4Height = 841890;
constexpr long kLetterWidth = 612000, kLetterHeight = 792000;

}  // namespace platform
