// pcffont: turns the bitmap fonts of the graphics screen into C++ tables.
//
//   pcffont ANK.pcf[.gz] KANJI.pcf[.gz] OUT.cc
//
// ANK is an 8x16 font encoded as JIS X 0201 (one byte per code); KANJI is a
// 16x16 font encoded as JIS X 0208 (row and cell as two bytes). Each glyph is
// placed in its cell by the font's baseline and the glyph's bearings, so the
// tables hold exactly what the X server would draw in that cell.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

[[maybe_unused]] constexpr std::uint32_t kProperties = 1;
constexpr std::uint32_t kAccelerators = 2;
constexpr std::uint32_t kMetrics = 4;
constexpr std::uint32_t kBitmaps = 8;
constexpr std::uint32_t kEncodings = 32;
constexpr std::uint32_t kBdfAccelerators = 256;

constexpr std::uint32_t kCompressedMetrics = 0x100;
constexpr std::uint32_t kMsbByteFirst = 4;
constexpr std::uint32_t kMsbBitFirst = 8;

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what);
}

std::vector<unsigned char> ReadCompressed(const std::string& path) {
  gzFile f = gzopen(path.c_str(), "rb");  // reads plain files as they are
  if (!f) Fail("cannot open " + path);
  std::vector<unsigned char> data;
  unsigned char buf[65536];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) data.insert(data.end(), buf, buf + n);
  bool bad = n < 0;
  gzclose(f);
  if (bad) Fail("cannot read " + path);
  return data;
}

struct Metrics {
  int left = 0, right = 0, width = 0, ascent = 0, descent = 0;
};

class PcfFont {
 public:
  explicit PcfFont(const std::string& path) : path_(path), data_(ReadCompressed(path)) {
    if (data_.size() < 8 || data_[0] != 1 || data_[1] != 'f' || data_[2] != 'c' || data_[3] != 'p')
      Fail(path + " is not a PCF font");
    std::uint32_t count = U32(4, false);
    for (std::uint32_t i = 0; i < count; ++i) {
      std::size_t at = 8 + 16 * i;
      Table t{U32(at, false), U32(at + 4, false), U32(at + 8, false), U32(at + 12, false)};
      // bdftopcf rounds the last table's size up past the end of the file.
      if (t.offset >= data_.size()) Fail(path + ": table outside the file");
      if (t.size > data_.size() - t.offset)
        t.size = static_cast<std::uint32_t>(data_.size() - t.offset);
      tables_.push_back(t);
    }
    ReadAccelerators();
    ReadMetrics();
    ReadBitmaps();
    ReadEncodings();
  }

  int ascent() const { return ascent_; }
  int descent() const { return descent_; }

  // Glyph index of an encoding (byte1 * 256 + byte2), or -1.
  int GlyphOf(int code) const {
    int b1 = code >> 8, b2 = code & 0xFF;
    if (b1 < minByte1_ || b1 > maxByte1_ || b2 < minByte2_ || b2 > maxByte2_) return -1;
    std::size_t i =
        static_cast<std::size_t>(b1 - minByte1_) * (maxByte2_ - minByte2_ + 1) + (b2 - minByte2_);
    std::uint16_t g = glyphIndex_[i];
    return g == 0xFFFF || g >= metrics_.size() ? -1 : g;
  }

  // Draws glyph g into a cell of w x h pixels (one byte per pixel) with the
  // baseline at row `baseline`. Returns false when ink falls outside the cell.
  bool Render(int g, int w, int h, int baseline, std::vector<unsigned char>& cell) const {
    cell.assign(static_cast<std::size_t>(w) * h, 0);
    const Metrics& m = metrics_[g];
    int cols = m.right - m.left, rows = m.ascent + m.descent;
    std::size_t rowBytes = (static_cast<std::size_t>(cols) + 7) / 8;
    std::size_t pad = std::size_t{1} << (bitmapFormat_ & 3);
    rowBytes = (rowBytes + pad - 1) / pad * pad;
    std::size_t unit = std::size_t{1} << ((bitmapFormat_ >> 4) & 3);
    bool msbBits = bitmapFormat_ & kMsbBitFirst;
    bool swapBytes = ((bitmapFormat_ & kMsbByteFirst) != 0) != msbBits && unit > 1;
    bool fits = true;
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        std::size_t b = c / 8;
        if (swapBytes) b = b / unit * unit + (unit - 1 - b % unit);
        std::size_t at = bitmapData_ + bitmapOffset_[g] + r * rowBytes + b;
        if (at >= bitmapEnd_) Fail(path_ + ": glyph outside its table");
        int bit = msbBits ? 7 - c % 8 : c % 8;
        if (!((data_[at] >> bit) & 1)) continue;
        int x = m.left + c, y = baseline - m.ascent + r;
        if (x < 0 || y < 0 || x >= w || y >= h) {
          fits = false;
          continue;
        }
        cell[static_cast<std::size_t>(y) * w + x] = 1;
      }
    }
    return fits;
  }

 private:
  struct Table {
    std::uint32_t type, format, size, offset;
  };

  std::uint32_t U32(std::size_t at, bool msb) const {
    if (at + 4 > data_.size()) Fail(path_ + ": truncated");
    const unsigned char* p = &data_[at];
    return msb ? (std::uint32_t{p[0]} << 24 | p[1] << 16 | p[2] << 8 | p[3])
               : (std::uint32_t{p[3]} << 24 | p[2] << 16 | p[1] << 8 | p[0]);
  }
  std::uint16_t U16(std::size_t at, bool msb) const {
    if (at + 2 > data_.size()) Fail(path_ + ": truncated");
    const unsigned char* p = &data_[at];
    return static_cast<std::uint16_t>(msb ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]));
  }
  std::int16_t S16(std::size_t at, bool msb) const {
    return static_cast<std::int16_t>(U16(at, msb));
  }
  std::int32_t S32(std::size_t at, bool msb) const {
    return static_cast<std::int32_t>(U32(at, msb));
  }

  // The table of a type: its start (after the format word) and its format.
  const Table* Find(std::uint32_t type) const {
    for (const Table& t : tables_)
      if (t.type == type) return &t;
    return nullptr;
  }
  std::uint32_t FormatAt(const Table& t) const { return U32(t.offset, false); }

  void ReadAccelerators() {
    const Table* t = Find(kBdfAccelerators);
    if (!t) t = Find(kAccelerators);
    if (!t) Fail(path_ + ": no accelerator table");
    bool msb = FormatAt(*t) & kMsbByteFirst;
    ascent_ = S32(t->offset + 4 + 8, msb);
    descent_ = S32(t->offset + 4 + 12, msb);
  }

  void ReadMetrics() {
    const Table* t = Find(kMetrics);
    if (!t) Fail(path_ + ": no metrics table");
    std::uint32_t format = FormatAt(*t);
    bool msb = format & kMsbByteFirst;
    std::size_t at = t->offset + 4;
    if (format & kCompressedMetrics) {
      int count = U16(at, msb);
      at += 2;
      for (int i = 0; i < count; ++i, at += 5) {
        if (at + 5 > data_.size()) Fail(path_ + ": truncated metrics");
        auto v = [&](int k) { return static_cast<int>(data_[at + k]) - 0x80; };
        metrics_.push_back({v(0), v(1), v(2), v(3), v(4)});
      }
    } else {
      std::uint32_t count = U32(at, msb);
      at += 4;
      for (std::uint32_t i = 0; i < count; ++i, at += 12)
        metrics_.push_back(
            {S16(at, msb), S16(at + 2, msb), S16(at + 4, msb), S16(at + 6, msb), S16(at + 8, msb)});
    }
  }

  void ReadBitmaps() {
    const Table* t = Find(kBitmaps);
    if (!t) Fail(path_ + ": no bitmap table");
    bitmapFormat_ = FormatAt(*t);
    bool msb = bitmapFormat_ & kMsbByteFirst;
    std::size_t at = t->offset + 4;
    std::uint32_t count = U32(at, msb);
    if (count != metrics_.size()) Fail(path_ + ": glyph count differs from metrics");
    at += 4;
    for (std::uint32_t i = 0; i < count; ++i, at += 4) bitmapOffset_.push_back(U32(at, msb));
    std::uint32_t size = U32(at + 4 * (bitmapFormat_ & 3), msb);
    bitmapData_ = at + 16;
    bitmapEnd_ = bitmapData_ + size;
    if (bitmapEnd_ > t->offset + t->size) Fail(path_ + ": bitmap data outside its table");
  }

  void ReadEncodings() {
    const Table* t = Find(kEncodings);
    if (!t) Fail(path_ + ": no encoding table");
    bool msb = FormatAt(*t) & kMsbByteFirst;
    std::size_t at = t->offset + 4;
    minByte2_ = S16(at, msb);
    maxByte2_ = S16(at + 2, msb);
    minByte1_ = S16(at + 4, msb);
    maxByte1_ = S16(at + 6, msb);
    if (maxByte2_ < minByte2_ || maxByte1_ < minByte1_) Fail(path_ + ": bad encoding range");
    std::size_t n =
        static_cast<std::size_t>(maxByte2_ - minByte2_ + 1) * (maxByte1_ - minByte1_ + 1);
    at += 10;
    for (std::size_t i = 0; i < n; ++i) glyphIndex_.push_back(U16(at + 2 * i, msb));
  }

  std::string path_;
  std::vector<unsigned char> data_;
  std::vector<Table> tables_;
  int ascent_ = 0, descent_ = 0;
  std::vector<Metrics> metrics_;
  std::uint32_t bitmapFormat_ = 0;
  std::vector<std::uint32_t> bitmapOffset_;
  std::size_t bitmapData_ = 0, bitmapEnd_ = 0;
  int minByte1_ = 0, maxByte1_ = 0, minByte2_ = 0, maxByte2_ = 0;
  std::vector<std::uint16_t> glyphIndex_;
};

// Row bytes of a cell, bit 7 leftmost, row 0 first.
void Pack(const std::vector<unsigned char>& cell, int w, int h, std::vector<unsigned char>& out) {
  for (int r = 0; r < h; ++r)
    for (int b = 0; b < w / 8; ++b) {
      unsigned char v = 0;
      for (int k = 0; k < 8; ++k)
        if (cell[static_cast<std::size_t>(r) * w + b * 8 + k]) v |= 0x80 >> k;
      out.push_back(v);
    }
}

// The baseline that puts the font's ascent and descent into the cell height.
int Baseline(const PcfFont& font, int h, const char* name) {
  int extra = h - (font.ascent() + font.descent());
  if (extra < 0)
    std::fprintf(stderr, "pcffont: %s: ascent %d + descent %d exceeds %d rows\n", name,
                 font.ascent(), font.descent(), h);
  return font.ascent() + extra / 2;
}

void WriteArray(std::FILE* out, const char* decl, const std::vector<unsigned char>& bytes) {
  std::fprintf(out, "%s = {", decl);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    std::fprintf(out, "%s0x%02x,", i % 16 ? "" : "\n", bytes[i]);
  std::fprintf(out, "\n};\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: pcffont ANK.pcf.gz KANJI.pcf.gz OUT.cc\n");
    return 2;
  }
  try {
    PcfFont ank(argv[1]);
    PcfFont kanji(argv[2]);
    std::vector<unsigned char> cell;
    int problems = 0;

    std::vector<unsigned char> ankTable;
    int ankBase = Baseline(ank, 16, argv[1]);
    for (int c = 0; c < 256; ++c) {
      int g = ank.GlyphOf(c);
      if (g < 0) {
        ankTable.insert(ankTable.end(), 16, 0);
        continue;
      }
      if (!ank.Render(g, 8, 16, ankBase, cell)) {
        std::fprintf(stderr, "pcffont: glyph %02Xh leaves its 8x16 cell\n", c);
        ++problems;
      }
      Pack(cell, 8, 16, ankTable);
    }

    // JIS X 0208: rows and cells 21h to 7Eh.
    std::vector<unsigned char> kanjiTable, present;
    int kanjiBase = Baseline(kanji, 16, argv[2]);
    for (int row = 0x21; row <= 0x7E; ++row)
      for (int col = 0x21; col <= 0x7E; ++col) {
        int g = kanji.GlyphOf(row << 8 | col);
        present.push_back(g >= 0);
        if (g < 0) {
          kanjiTable.insert(kanjiTable.end(), 32, 0);
          continue;
        }
        if (!kanji.Render(g, 16, 16, kanjiBase, cell)) {
          std::fprintf(stderr, "pcffont: glyph %02X%02Xh leaves its 16x16 cell\n", row, col);
          ++problems;
        }
        Pack(cell, 16, 16, kanjiTable);
      }
    if (problems) return 1;

    std::FILE* out = std::fopen(argv[3], "w");
    if (!out) Fail(std::string("cannot write ") + argv[3]);
    std::fprintf(out,
                 "// Generated by pcffont from the Shinonome fonts (public domain); "
                 "do not edit.\n#include <cstdint>\n\nnamespace platform::fontdata {\n\n");
    WriteArray(out, "extern const std::uint8_t kAnk[256 * 16]", ankTable);
    WriteArray(out, "extern const std::uint8_t kJisPresent[94 * 94]", present);
    WriteArray(out, "extern const std::uint8_t kJis[94 * 94 * 32]", kanjiTable);
    std::fprintf(out, "\n}  // namespace platform::fontdata\n");
    if (std::fclose(out) != 0) Fail(std::string("cannot write ") + argv[3]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pcffont: %s\n", e.what());
    std::remove(argv[3]);
    return 1;
  }
  return 0;
}
