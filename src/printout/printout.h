// The printer's bytes laid out on paper as a 24-pin printer puts them: the
// ESC/P bit-image bands of the hardcopy, its line and form feeds, and the
// bands and line ends of the other two command sets the hardcopy knows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace printout {

// The paper's dots: 1/360 inch across (every density divides it), 1/180 inch
// down (the pins' pitch).
constexpr int kDotsPerInchAcross = 360;
constexpr int kDotsPerInchDown = 180;

enum class Paper { kA4, kLetter };

struct Sheet {
  int columns, rows;  // the paper's size in dots (A4 rounded down to whole dots)
  int leftMargin;     // where CR puts the head
  int rightEdge;      // the end of the 8-inch line; dots beyond are dropped
  int topMargin;      // the top of form: where the paper stands at the first byte
};
Sheet SheetOf(Paper paper);

// A page's dots, rows of (columns + 7) / 8 bytes, the leftmost dot in the
// high bit; empty when nothing was printed on it.
struct Page {
  std::vector<std::uint8_t> bits;
};

struct Printout {
  Sheet sheet{};
  std::vector<Page> pages;            // as many as the bytes fill
  std::vector<std::string> warnings;  // what was skipped, and where
};

// More pages than a job could sensibly fill are not laid out.
constexpr int kMaxPages = 100;

// Lays out `bytes`, a printer's whole input from the paper's top of form.
// Bytes it does not know are skipped (one warning for each kind, with the
// offset of the first); a stream cut short renders what it holds.
Printout Render(std::string_view bytes, Paper paper);

bool Dot(const Printout& printout, int page, int column, int row);

// The pages as a PDF at their true size, one bilevel image a page.
std::string PrintoutPdf(const Printout& printout, const std::string& title);
// One page as a 1-bit PNG at 360 dots an inch both ways (each dot row drawn twice, so the
// picture keeps its proportions).
std::string PagePng(const Printout& printout, int page);

}  // namespace printout
