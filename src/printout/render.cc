/*
 * Interprets a printer's byte stream and sets the dots it describes in page bitmaps. Renderer
 * walks the bytes with one cursor: Run calls Step until the end, Step handles single bytes and
 * passes escape sequences to Escape, and BitImage draws through SetDot. The head's position runs
 * on down through all sheets, and the page is worked out from it when a dot is set or a form feed
 * comes. Pages are created on demand up to kMaxPages, and oddities become warnings while the work
 * goes on.
 */
#include <cstdio>
#include <set>

#include "printout/printout.h"

namespace printout {

Sheet SheetOf(Paper paper) {
  // A4 is 210 x 297 mm, Letter 8.5 x 11 inches; the line of a narrow
  // carriage is 8 inches (80 columns at 10 an inch), centred on the sheet.
  const int columns = paper == Paper::kLetter ? 3060 : 2976;
  const int rows = paper == Paper::kLetter ? 1980 : 2104;
  const int line = 8 * kDotsPerInchAcross;
  // The line is 2880 dots, which leaves 48 on each side of A4 and 90 on Letter.
  const int left = (columns - line) / 2;
  return {columns, rows, left, left + line, kDotsPerInchDown / 3};
}

namespace {

constexpr unsigned char kEsc = 0x1B, kSub = 0x1A;
constexpr int kBlankWidth = kDotsPerInchAcross / 10;
// The vertical position goes in 1/360 inch: the second command set's line
// spacing counts in 1/120 inch.
constexpr long long kUp = 2 * kDotsPerInchDown;

std::string Hex(unsigned char c) {
  char text[8];
  std::snprintf(text, sizeof text, "%02Xh", c);
  return text;
}

// Holds the state of one job: the cursor in the bytes, the head's position and the current command
// set. Run moves the result out, so an object serves for one run.
class Renderer {
 public:
  Renderer(std::string_view bytes, Paper paper) : bytes_(bytes) {
    out_.sheet = SheetOf(paper);
    x_ = out_.sheet.leftMargin;
    // Rows are converted to the finer vertical unit, two to a row: a top margin of 60 rows becomes
    // 120.
    y_ = out_.sheet.topMargin * (kUp / kDotsPerInchDown);
  }

  Printout Run() {
    while (at_ < bytes_.size()) Step();
    // Empty input, by contrast, gives no pages at all.
    if (out_.pages.empty() && ejected_ == 0 && !bytes_.empty()) {
      // Bytes that put nothing on paper still come out as the sheet they were sent to.
      out_.pages.resize(1);
    }
    return std::move(out_);
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
  Printout out_;
  long long x_;                  // 1/360 inch from the sheet's left edge
  // Not reset at a new sheet; dividing by the sheet's height tells which one it is on.
  long long y_;                  // 1/360 inch from the first sheet's top
  long long spacing_ = kUp / 6;  // a line feed: 1/6 inch until set
  bool secondSet_ = false;       // ESC > came: ESC J is a bit image, ESC T spacing
  int ejected_ = 0;
  std::set<std::string> warned_;
  bool pagesWarned_ = false;

  void Warn(const std::string& kind, std::size_t offset, const std::string& text) {
    // Only the first of a kind is reported, so its offset is the one that stays.
    if (!warned_.insert(kind).second) return;
    out_.warnings.push_back("offset " + std::to_string(offset) + ": " + text);
  }
  void Unknown(const std::string& what, std::size_t offset) {
    Warn(what, offset, what + " unknown, skipped (and any more of it)");
  }

  // `at_` must not pass the end, or the unsigned subtraction would wrap; commands test Has before
  // they read or skip.
  bool Has(std::size_t count) const { return bytes_.size() - at_ >= count; }
  unsigned char Byte(std::size_t k) const { return static_cast<unsigned char>(bytes_[at_ + k]); }

  void Cut(const std::string& command) {
    Warn("cut", at_, "the bytes end inside " + command);
    // Moving to the end stops Run's loop, and what has been drawn so far is kept.
    at_ = bytes_.size();
  }

  // Also returns the head to the left margin. No page is made here, so trailing line feeds add no
  // blank sheets.
  void LineFeed(long long distance) {
    y_ += distance;
    x_ = out_.sheet.leftMargin;
  }

  long long SheetRows() const { return out_.sheet.rows; }

  void FormFeed() {
    const long long sheet = y_ / (kUp / kDotsPerInchDown) / SheetRows();
    // The sheet being ejected must exist even when no dot was set on it.
    EnsurePages(sheet + 1, at_);
    ++ejected_;
    // From anywhere on A4's first sheet this leads to row 2104 + 60, which is 4328 in vertical
    // units.
    y_ = ((sheet + 1) * SheetRows() + out_.sheet.topMargin) * (kUp / kDotsPerInchDown);
    x_ = out_.sheet.leftMargin;
  }

  bool EnsurePages(long long count, std::size_t offset) {
    if (count > kMaxPages) {
      if (!pagesWarned_) {
        pagesWarned_ = true;
        Warn("pages", offset,
             "more than " + std::to_string(kMaxPages) + " pages; the rest is left out");
      }
      return false;
    }
    // May add several pages at once; those skipped over stay empty, which means blank.
    if (static_cast<long long>(out_.pages.size()) < count) out_.pages.resize(count);
    return true;
  }

  void SetDot(long long column, long long row, std::size_t offset) {
    if (column >= out_.sheet.rightEdge || column >= out_.sheet.columns) {
      Warn("right", offset, "dots beyond the end of the 8-inch line dropped");
      return;
    }
    // `row` counts from the first sheet's top, so a band that crosses the bottom edge continues on
    // the next sheet.
    const long long sheet = row / SheetRows();
    if (!EnsurePages(sheet + 1, offset)) return;
    Page& page = out_.pages[sheet];
    const std::size_t stride = (out_.sheet.columns + 7) / 8;
    // The bitmap is allocated at the first dot, since an empty one marks a blank page.
    if (page.bits.empty()) page.bits.assign(stride * out_.sheet.rows, 0);
    // Column 10 falls in byte 1 as 0x80 >> 2, or 0x20.
    page.bits[(row % SheetRows()) * stride + column / 8] |=
        static_cast<std::uint8_t>(0x80 >> (column % 8));
  }

  // `count` columns of three bytes from at_; each dot `width` wide.
  void BitImage(long long count, int width, bool topInHighBit, std::size_t commandAt,
                const std::string& command) {
    // Only complete columns are drawn; one or two odd bytes at the end are left out.
    const long long present = static_cast<long long>((bytes_.size() - at_) / 3);
    const long long drawn = present < count ? present : count;
    const long long top = y_ / (kUp / kDotsPerInchDown);
    for (long long c = 0; c < drawn; ++c) {
      for (int r = 0; r < 24; ++r) {
        const unsigned char b = Byte(static_cast<std::size_t>(3 * c + r / 8));
        // The bit order depends on the command set. Row 9 is in the second byte, at bit 6 with the
        // top in the high bit and at bit 1 otherwise.
        const int bit = topInHighBit ? 7 - r % 8 : r % 8;
        if (!(b >> bit & 1)) continue;
        for (int k = 0; k < width; ++k) SetDot(x_ + c * width + k, top + r, commandAt);
      }
    }
    // The head moves by the full announced width, whether or not dots were dropped at the right
    // edge.
    x_ += count * width;
    if (drawn < count) {
      Warn("cut", commandAt,
           "the bytes end inside " + command + " (" + std::to_string(drawn) + " of " +
               std::to_string(count) + " columns drawn)");
      at_ = bytes_.size();
      return;
    }
    at_ += static_cast<std::size_t>(3 * count);
  }

  // `at_` is still at the ESC, so Byte(1) is the command and parameters begin at Byte(2). Each
  // path has to move `at_` on, or Run would not end.
  void Escape() {
    const std::size_t start = at_;
    if (!Has(2)) return Cut("ESC");
    const unsigned char c = Byte(1);
    switch (c) {
      case '@':
        at_ += 2;
        // The reset leaves the paper where it is: `y_` is not touched.
        spacing_ = kUp / 6;
        secondSet_ = false;
        x_ = out_.sheet.leftMargin;
        return;
      case '3':
        if (!Has(3)) return Cut("ESC 3");
        spacing_ = Byte(2) * (kUp / 180);
        at_ += 3;
        return;
      case '2':
        spacing_ = kUp / 6;
        at_ += 2;
        return;
      case 'A':
        if (!Has(3)) return Cut("ESC A");
        // In 1/60 inch: a parameter of 8 gives 48 units, or 24 rows, just the height of one band.
        spacing_ = Byte(2) * (kUp / 60);
        at_ += 3;
        return;
      case '*': {
        if (!Has(5)) return Cut("ESC *");
        const int m = Byte(2);
        // The low byte comes first: 40h 0Bh is 64 + 256 * 11 = 2880 columns, a full line at width
        // 1.
        const long long n = Byte(3) + 256 * Byte(4);
        at_ += 5;
        int width = 0;
        // The width is 360 divided by the columns per inch, so 32 is 60 an inch and 39 is 180.
        switch (m) {
          case 32:
            width = 6;
            break;
          case 33:
            width = 3;
            break;
          case 38:
            width = 4;
            break;
          case 39:
            width = 2;
            break;
          case 40:
            width = 1;
            break;
        }
        if (width == 0) {
          // Its columns are skipped whole, as the printer would take them:
          // one byte a column in the 8-dot densities, three in the 24-dot.
          Warn("ESC * " + std::to_string(m), start,
               "ESC * " + std::to_string(m) +
                   " is a density not drawn, its columns skipped (and any more of it)");
          const std::size_t length = static_cast<std::size_t>(n) * (m < 32 ? 1 : 3);
          if (!Has(length)) return Cut("ESC * " + std::to_string(m));
          at_ += length;
          return;
        }
        return BitImage(n, width, true, start, "ESC * " + std::to_string(m));
      }
      case 'J':
        if (secondSet_) {
          if (!Has(6)) return Cut("ESC J");
          long long n = 0;
          for (int k = 2; k < 6; ++k) {
            if (Byte(k) < '0' || Byte(k) > '9') {
              Unknown("ESC J without four digits", start);
              // Skips only the command itself; what follows is read afresh, as it may hold
              // commands of its own.
              at_ += 2;
              return;
            }
            n = n * 10 + (Byte(k) - '0');
          }
          at_ += 6;
          return BitImage(n, kDotsPerInchAcross / 180, false, start, "ESC J");
        }
        if (!Has(3)) return Cut("ESC J");
        // Feeds the paper at once and leaves the column and the line spacing alone.
        y_ += Byte(2) * (kUp / 180);
        at_ += 3;
        return;
      case '>':
        secondSet_ = true;
        at_ += 2;
        return;
      case 'T':
        if (secondSet_) {
          if (!Has(4)) return Cut("ESC T");
          if (Byte(2) < '0' || Byte(2) > '9' || Byte(3) < '0' || Byte(3) > '9') {
            Unknown("ESC T without two digits", start);
            at_ += 2;
            return;
          }
          // Two digits in 1/120 inch: "16" gives 16 * 3 = 48 units, again a band of 24 rows.
          spacing_ = ((Byte(2) - '0') * 10 + (Byte(3) - '0')) * (kUp / 120);
          at_ += 4;
          return;
        }
        // In the first set the command is passed over without a warning.
        at_ += 2;
        return;
      case 'D':
        if (secondSet_) {
          at_ += 2;
          return;
        }
        break;
    }
    Unknown("ESC " + Hex(c), start);
    // How many parameters an unknown command has cannot be told, so they are read as ordinary
    // bytes.
    at_ += 2;
  }

  void Step() {
    const unsigned char c = Byte(0);
    switch (c) {
      case kEsc:
        return Escape();
      case kSub:
        // The second set's header: SUB F, SUB B.
        if (Has(2) && (Byte(1) == 'F' || Byte(1) == 'B')) {
          at_ += 2;
          return;
        }
        break;
      case 0x0A:
        LineFeed(spacing_);
        ++at_;
        return;
      case 0x0D:
        x_ = out_.sheet.leftMargin;
        ++at_;
        return;
      case 0x0C:
        // Runs before the cursor moves, so that a warning about too many pages gives the form
        // feed's own offset.
        FormFeed();
        ++at_;
        return;
      case 0x20:
        x_ += kBlankWidth;
        ++at_;
        return;
    }
    // The byte's value is part of the kind, so each different unknown byte is reported once.
    Unknown("byte " + Hex(c), at_);
    ++at_;
  }
};

}  // namespace

Printout Render(std::string_view bytes, Paper paper) {
  return Renderer(bytes, paper).Run();
}

// A place off the paper or on a blank page reads as no dot, so callers may ask about neighbours
// without testing the edges.
bool Dot(const Printout& printout, int page, int column, int row) {
  if (page < 0 || page >= static_cast<int>(printout.pages.size())) return false;
  const Sheet& sheet = printout.sheet;
  if (column < 0 || column >= sheet.columns || row < 0 || row >= sheet.rows) return false;
  const auto& bits = printout.pages[page].bits;
  if (bits.empty()) return false;
  const std::size_t stride = (sheet.columns + 7) / 8;
  return bits[row * stride + column / 8] >> (7 - column % 8) & 1;
}

}  // namespace printout
