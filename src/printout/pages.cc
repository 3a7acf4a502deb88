// The laid-out pages as documents: a PDF at true size, a PNG of one page.
#include <string>

#include "platform/pdf/flate.h"
#include "platform/pdf/pdf.h"
#include "printout/printout.h"

namespace printout {
namespace {

// Thousandths of a point in `dots` at `perInch`; exact for 360 and 180.
long Thousandths(long dots, int perInch) {
  return dots * 72000 / perInch;
}

void PutBig32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
}

void PutChunk(std::string& png, const char* type, const std::string& data) {
  PutBig32(png, static_cast<std::uint32_t>(data.size()));
  const std::string body = type + data;
  png += body;
  PutBig32(png, platform::Crc32(body));
}

}  // namespace

std::string PrintoutPdf(const Printout& printout, const std::string& title) {
  // The sheet in whole dots (A4 a tenth of a millimetre short), so that the
  // dots fall on a reader's pixels at the printer's resolution.
  const Sheet& sheet = printout.sheet;
  const long width = Thousandths(sheet.columns, kDotsPerInchAcross);
  const long height = Thousandths(sheet.rows, kDotsPerInchDown);
  std::vector<platform::PdfPage> pages;
  for (const Page& page : printout.pages) {
    platform::PdfPage pdfPage{width, height, std::nullopt};
    if (!page.bits.empty()) {
      platform::PdfImage image;
      image.width = sheet.columns;
      image.height = sheet.rows;
      image.rows =
          std::string_view(reinterpret_cast<const char*>(page.bits.data()), page.bits.size());
      // A thousandth of a point inside the sheet's edges: a reader that
      // rounds an image's far edge up (poppler) would otherwise stretch it
      // by a dot.
      image.x = image.y = 1;
      image.shownWidth = width - 2;
      image.shownHeight = height - 2;
      pdfPage.image = image;
    }
    pages.push_back(std::move(pdfPage));
  }
  if (pages.empty()) pages.push_back({width, height, std::nullopt});
  return platform::PdfDocument(pages, {title, "", "zentaprint"});
}

std::string PagePng(const Printout& printout, int page) {
  const Sheet& sheet = printout.sheet;
  const std::size_t stride = (sheet.columns + 7) / 8;
  const bool blank = page < 0 || page >= static_cast<int>(printout.pages.size()) ||
                     printout.pages[page].bits.empty();
  std::string rows;
  rows.reserve((stride + 1) * sheet.rows * 2);
  for (int r = 0; r < sheet.rows; ++r) {
    for (int twice = 0; twice < 2; ++twice) {
      rows.push_back(0);  // no filter
      if (blank) {
        rows.append(stride, '\0');
      } else {
        rows.append(reinterpret_cast<const char*>(&printout.pages[page].bits[r * stride]), stride);
      }
    }
  }
  std::string png = "\x89PNG\r\n\x1A\n";
  std::string header;
  PutBig32(header, static_cast<std::uint32_t>(sheet.columns));
  PutBig32(header, static_cast<std::uint32_t>(2 * sheet.rows));
  header += std::string("\x01\x03\x00\x00\x00", 5);  // 1-bit palette
  PutChunk(png, "IHDR", header);
  PutChunk(png, "PLTE", std::string("\xFF\xFF\xFF\x00\x00\x00", 6));  // paper, ink
  // 360 dots an inch: 14173 a metre.
  std::string density;
  PutBig32(density, 14173);
  PutBig32(density, 14173);
  density.push_back(1);
  PutChunk(png, "pHYs", density);
  PutChunk(png, "IDAT", platform::Flate(rows));
  PutChunk(png, "IEND", "");
  return png;
}

}  // namespace printout
