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

// A case's name from its data file's: "examples/sample200.dat" is sample200.
std::string FileCaseName(const testing::TestParamInfo<const char*>& info) {
  std::string name = info.param;
  name = name.substr(name.rfind('/') + 1);
  name = name.substr(0, name.find('.'));
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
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
  // H then F: one sheet.
  EXPECT_EQ(testsupport::ReadFile(dir + "/page-2.pbm"), "");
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
                         FileCaseName);

// The printer PDF's paper: A4 unless ZENTAVIO_PAPER says letter; another
// value is told, and A4 used.
TEST(PrinterPdfPaper, A4LetterOrAWarning) {
  const struct {
    const char* paper;
    const char* mediaBox;
    const char* warning;
  } cases[] = {
      {"", "/MediaBox [0 0 595.2 841.6]", ""},
      {"letter", "/MediaBox [0 0 612 792]", ""},
      {"a3", "/MediaBox [0 0 595.2 841.6]",
       "zentavio: warning: ZENTAVIO_PAPER=a3 is not a4 or letter; a4 is used\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.paper);
    const std::string dir = testsupport::TempDir();
    testsupport::RunOptions options;
    options.input = "H";
    options.env = {{"ZENTAVIO_PRINTER", dir + "/p.pdf"}, {"ZENTAVIO_PAPER", c.paper}};
    auto run = testsupport::Run({ZENTAVIO_BIN, ZENTAVIO_SOURCE_DIR "/examples/usage.dat"}, options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, c.warning);
    EXPECT_NE(testsupport::ReadFile(dir + "/p.pdf").find(c.mediaBox), std::string::npos);
  }
}

// ZENTAVIO_SCREEN=FILE.pdf: the screen on an A4 landscape page, at 64
// pixels an inch; drawn by poppler at 64 dots an inch it is the PNG's
// picture pixel for pixel, on white paper, and its properties name the data
// file and its time.
class ScreenPdfTest : public testing::TestWithParam<const char*> {};

TEST_P(ScreenPdfTest, PopplerDrawsThePngsPixels) {
  const std::string dir = testsupport::TempDir();
  const std::string data = dir + "/data.dat";
  testsupport::WriteFile(
      data, testsupport::ReadFile(std::string(ZENTAVIO_SOURCE_DIR) + "/" + GetParam()));
  for (const char* image : {"s.png", "s.pdf"}) {
    testsupport::RunOptions options;
    options.env = {{"ZENTAVIO_SCREEN", dir + "/" + image}};
    auto run = testsupport::Run({ZENTAVIO_BIN, data}, options);
    ASSERT_EQ(run.status, 0) << run.err;
  }
  const std::string pdf = testsupport::ReadFile(dir + "/s.pdf");
  ExpectSoundPdf(dir + "/s.pdf");
  EXPECT_NE(pdf.find("/Title (" + data + ")"), std::string::npos);
  EXPECT_NE(pdf.find("/CreationDate (D:20240305140700Z)"), std::string::npos);
  auto draw = testsupport::Run({Tool("pdftoppm"), "-r", "64", dir + "/s.pdf", dir + "/page"});
  ASSERT_EQ(draw.status, 0) << draw.err;
  const std::string ppm = testsupport::ReadFile(dir + "/page-1.ppm");
  int width = 0, height = 0, consumed = 0;
  ASSERT_EQ(std::sscanf(ppm.c_str(), "P6 %d %d 255%n", &width, &height, &consumed), 2);
  const std::string rgb = ppm.substr(static_cast<std::size_t>(consumed) + 1);
  ASSERT_EQ(rgb.size(), static_cast<std::size_t>(width) * height * 3);
  // A4 landscape at 64 dots an inch, the picture centred on whole dots.
  EXPECT_EQ(width, 749);
  EXPECT_EQ(height, 530);
  // Centred, to the whole pixel: (841.89 - 720) / 2 points are 54.2 pixels,
  // (595.276 - 540) / 2 are 24.6.
  const int left = 54, top = 24;
  const auto screen = testsupport::ReadScreenImage(dir + "/s.png");
  ASSERT_TRUE(screen.ok);
  long wrong = 0;
  std::string first;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      testsupport::ImageColour expected{255, 255, 255};
      if (x >= left && x < left + 640 && y >= top && y < top + 480) {
        expected = screen.palette[screen.At(x - left, y - top)];
      }
      const char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      if ((static_cast<unsigned char>(p[0]) != expected.red ||
           static_cast<unsigned char>(p[1]) != expected.green ||
           static_cast<unsigned char>(p[2]) != expected.blue) &&
          wrong++ == 0) {
        first = "x " + std::to_string(x) + " y " + std::to_string(y);
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "first at " << first;
}

INSTANTIATE_TEST_SUITE_P(ExamplesAndSuiteFiles, ScreenPdfTest,
                         testing::Values("examples/sample200.dat", "examples/bench1001.dat",
                                         "tests/fuzz/corpus/run/japanese-titles.dat"),
                         FileCaseName);

}  // namespace
