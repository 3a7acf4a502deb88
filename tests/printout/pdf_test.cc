// The PDF pages the program writes, read by other programs: qpdf finds no
// fault in them, and poppler draws them at the printer's resolution to the
// dots of the screen they print.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "printout/printout.h"
#include "support/run.h"
#include "support/screenimage.h"

namespace {

// A PBM (P4) as pdftoppm -mono writes it.
struct Bitmap {
  int width = 0, height = 0;
  std::string bits;
  bool At(int x, int y) const {
    const std::size_t stride = (width + 7) / 8;
    return bits[y * stride + x / 8] >> (7 - x % 8) & 1;
  }
};

Bitmap ReadPbm(const std::string& path) {
  Bitmap b;
  const std::string file = testsupport::ReadFile(path);
  int consumed = 0;
  if (std::sscanf(file.c_str(), "P4 %d %d%n", &b.width, &b.height, &consumed) != 2) return {};
  b.bits = file.substr(static_cast<std::size_t>(consumed) + 1);
  if (b.bits.size() != static_cast<std::size_t>((b.width + 7) / 8 * b.height)) return {};
  return b;
}

std::string Tool(const char* name) {
  std::string path = testsupport::FindProgram(name);
  EXPECT_FALSE(path.empty()) << name << " is missing (tools/bootstrap.sh installs it)";
  return path;
}

void ExpectSoundPdf(const std::string& path) {
  auto check = testsupport::Run({Tool("qpdf"), "--check", path});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
}

class PrinterPdfTest : public testing::TestWithParam<const char*> {};

TEST_P(PrinterPdfTest, PopplerDrawsTheScreensDots) {
  const std::string dir = testsupport::TempDir();
  testsupport::RunOptions options;
  options.input = "HF";
  options.env = {{"ZENTAVIO_PRINTER", dir + "/p.pdf"}, {"ZENTAVIO_SCREEN", dir + "/s.png"}};
  auto run = testsupport::Run({ZENTAVIO_BIN, std::string(ZENTAVIO_SOURCE_DIR) + "/" + GetParam()},
                              options);
  ASSERT_EQ(run.status, 0) << run.err;
  ExpectSoundPdf(dir + "/p.pdf");
  auto draw = testsupport::Run(
      {Tool("pdftoppm"), "-mono", "-rx", "360", "-ry", "180", dir + "/p.pdf", dir + "/page"});
  ASSERT_EQ(draw.status, 0) << draw.err;
  const Bitmap page = ReadPbm(dir + "/page-1.pbm");
  const auto screen = testsupport::ReadScreenImage(dir + "/s.png");
  ASSERT_TRUE(screen.ok);
  const auto sheet = printout::SheetOf(printout::Paper::kA4);
  ASSERT_GE(page.width, sheet.columns);
  ASSERT_GE(page.height, sheet.rows);
  // The hardcopy after two line feeds at 1/6 inch and 8 blanks.
  const int left = sheet.leftMargin + 8 * 36, top = sheet.topMargin + 60;
  long wrong = 0, ink = 0;
  std::string first;
  for (int r = 0; r < page.height; ++r) {
    for (int c = 0; c < page.width; ++c) {
      bool expected = false;
      if (c >= left && c < left + 491 * 3 && r >= top && r < top + 480) {
        const int x = 150 + (c - left) / 3;
        expected = x < 640 && screen.At(x, r - top) != 0;
      }
      ink += expected;
      if (page.At(c, r) != expected && wrong++ == 0) {
        first = "column " + std::to_string(c) + " row " + std::to_string(r);
      }
    }
  }
  EXPECT_GT(ink, 10000);
  EXPECT_EQ(wrong, 0) << "first at " << first;
}

INSTANTIATE_TEST_SUITE_P(ExamplesAndSuiteFiles, PrinterPdfTest,
                         testing::Values("examples/sample200.dat", "examples/bench1001.dat",
                                         "examples/usage.dat",
                                         "tests/fuzz/corpus/run/japanese-titles.dat",
                                         "tests/fuzz/corpus/run/wide-range.dat"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           name = name.substr(name.rfind('/') + 1);
                           name = name.substr(0, name.find('.'));
                           for (char& c : name)
                             c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
