// zentaprep, then zentavio on what it wrote: for every kind of input the
// file loads without a message, and no two labels on the screen touch.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/run.h"
#include "support/screenimage.h"
#include "support/sjis.h"

namespace {

using testsupport::RunResult;
using testsupport::Sjis;

const std::string kPrompt = Sjis("     確認 したら、何かタイプせよ ");

// Values near normal, one decimal, from a fixed seed.
std::vector<std::string> Values(int n, double mean, double spread, int decimals) {
  std::uint32_t x = 2024;
  std::vector<std::string> v;
  for (int i = 0; i < n; ++i) {
    double s = 0;
    for (int j = 0; j < 12; ++j) {
      x = x * 1664525u + 1013904223u;
      s += (x >> 8) / 16777216.0;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, std::fabs(mean + (s - 6) * spread));
    v.push_back(text);
  }
  return v;
}

std::string Lines(const std::vector<std::string>& values, const std::string& head = "") {
  std::string text = head;
  for (const auto& v : values) text += v + "\n";
  return text;
}

std::string Utf16Le(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t u : text) bytes += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
  return bytes;
}

// The ten parameters as the data file gives them.
std::vector<double> Parameters(const std::string& file) {
  std::istringstream lines(file);
  std::string line;
  std::vector<double> numbers;
  for (int i = 0; i < 4 && std::getline(lines, line); ++i) {
    if (i < 2) continue;
    std::istringstream fields(line.substr(0, line.find('\'')));
    std::string field;
    while (std::getline(fields, field, ',')) numbers.push_back(std::stod(field));
  }
  return numbers;
}

struct Extent {
  int first, last;
};

// Runs of columns (or rows) with label pixels in the box, those less than
// `apart` pixels apart taken as one label.
std::vector<Extent> Labels(const testsupport::ScreenImage& screen, int x0, int x1, int y0, int y1,
                           bool alongX, int apart = 8) {
  std::vector<Extent> labels;
  const int from = alongX ? x0 : y0, to = alongX ? x1 : y1;
  for (int i = from; i <= to; ++i) {
    const bool ink = alongX ? screen.AnyIn(7, i, y0, i, y1) : screen.AnyIn(7, x0, i, x1, i);
    if (!ink) continue;
    if (!labels.empty() && i - labels.back().last - 1 < apart) {
      labels.back().last = i;
    } else {
      labels.push_back({i, i});
    }
  }
  return labels;
}

int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

int Ticks(double lo, double hi, double step) {
  return static_cast<int>(std::lround((hi - lo) / step)) + 1;
}

struct Input {
  std::string name;
  std::string bytes;
  std::vector<std::string> options;
  int values;
};

std::vector<Input> Inputs() {
  std::string csv = "id,name,weight,height\n";
  const auto weights = Values(40, 62, 8, 1), heights = Values(40, 165, 7, 0);
  for (int i = 0; i < 40; ++i) {
    csv += std::to_string(i + 1) + ",\"Sato, " + std::to_string(i) + "\"," + weights[i] + "," +
           heights[i] + "\r\n";
  }
  std::string tsv = "date\tlength mm\n";
  for (const auto& v : Values(25, 12.5, 0.3, 2)) tsv += "2024-01-01\t" + v + "\n";
  std::string sjis = Sjis("番号,体重\r\n");
  const auto kg = Values(30, 58, 5, 1);
  for (int i = 0; i < 30; ++i) sjis += std::to_string(i) + "," + kg[i] + "\r\n";
  std::vector<std::string> outlier = Values(30, 10, 1, 1);
  outlier.push_back("95");
  std::u16string utf16 = u"値\r\n";
  for (const auto& v : Values(12, 3.2, 0.4, 2))
    utf16 += std::u16string(v.begin(), v.end()) + u"\r\n";
  return {
      {"FewValues", "42\n50\n62\n", {}, 3},
      {"Values1001", Lines(Values(1001, 100, 6, 1)), {}, 1001},
      {"AllEqual", "7.5\n7.5\n7.5\n7.5\n", {}, 4},
      {"Thousandths", "0.001\n0.002\n0.003\n0.004\n0.005\n0.006\n0.007\n0.008\n0.009\n", {}, 9},
      {"Thousands", Lines(Values(200, 3000, 450, 0)), {}, 200},
      {"OneOutlier", Lines(outlier), {}, 31},
      {"CsvWithHeader", csv, {"--column", "weight"}, 40},
      {"CsvSecondNumericColumn", csv, {"--column", "4"}, 40},
      {"Tsv", tsv, {}, 25},
      {"ShiftJisCsv", sjis, {"--column", "体重"}, 30},
      {"Utf16", Utf16Le(utf16), {}, 12},
      {"ExponentsAndQuotes", "\"1.5e3\"\n2.25E3\n1800\n +1900 \n", {}, 4},
  };
}

class PrepThenDrawTest : public testing::TestWithParam<Input> {};

TEST_P(PrepThenDrawTest, LoadsSilentlyAndNoLabelsTouch) {
  const Input& input = GetParam();
  const std::string dir = testsupport::TempDir();
  testsupport::WriteFile(dir + "/in.csv", input.bytes);
  std::vector<std::string> argv = {ZENTAPREP_BIN};
  argv.insert(argv.end(), input.options.begin(), input.options.end());
  argv.insert(argv.end(), {"--output", "data.dat", "in.csv"});
  testsupport::RunOptions options;
  options.dir = dir;
  const RunResult prep = testsupport::Run(argv, options);
  ASSERT_EQ(prep.status, 0) << prep.err;
  EXPECT_EQ(prep.err, "");
  const std::string file = testsupport::ReadFile(dir + "/data.dat");
  const std::vector<double> p = Parameters(file);
  ASSERT_EQ(p.size(), 10u) << file;
  EXPECT_NE(file.find("\r\n' zentaprep: " + std::to_string(input.values) + " values"),
            std::string::npos)
      << "the comment on the scales";

  options.env = {{"ZENTAVIO_SCREEN", dir + "/screen.png"}};
  const RunResult run = testsupport::Run({ZENTAVIO_BIN, "data.dat"}, options);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.find(kPrompt), std::string::npos) << "a message while loading";
  EXPECT_EQ(run.out.find("too big"), std::string::npos) << "the paper left its table";
  // Up to 999 values every mark but the largest value's is on the paper;
  // from 1000 on the first position is 0.1 % or less, which no paper holds.
  const int marksOff = Occurrences(run.out, Sjis("y[%] が小さすぎる ")) +
                       Occurrences(run.out, Sjis("y[%] が大きすぎる "));
  EXPECT_EQ(marksOff, input.values < 1000 ? 0 : 2);
  const auto screen = testsupport::ReadScreenImage(dir + "/screen.png");
  ASSERT_EQ(screen.pixels.size(), 640u * 480u);

  // The value labels, one row of text under both graphs (the count axis's
  // "0" joins the first), and the count labels left of the histogram, each
  // a character cell apart at least; the percent labels left of the paper,
  // which the program places by minPercent alone, do not touch.
  const int histogramTicks = Ticks(p[0], p[1], p[2]);
  const int paperTicks = Ticks(p[6], p[7], p[8]);
  const auto valueLabels = Labels(screen, 0, 639, 434, 451, true);
  EXPECT_EQ(static_cast<int>(valueLabels.size()), histogramTicks + paperTicks) << file;
  const auto countLabels = Labels(screen, 137, 165, 25, 432, false);  // right of the listing
  EXPECT_EQ(static_cast<int>(countLabels.size()), Ticks(0, p[4], p[5])) << file;
  const auto percentLabels = Labels(screen, 350, 386, 40, 432, false, 1);
  EXPECT_EQ(static_cast<int>(percentLabels.size()), p[9] <= 1 ? 13 : 11) << file;
  // Every value is counted in a bar: the bars rise to the largest count.
  EXPECT_TRUE(screen.AnyIn(4, 171, 40, 339, 429));
}

// The README's two commands on the example kept with the sources.
TEST(ExampleTest, WeightsCsvByNumberAndByName) {
  const std::string dir = testsupport::TempDir();
  const std::string csv = std::string(ZENTAVIO_SOURCE_DIR) + "/examples/weights.csv";
  testsupport::RunOptions options;
  options.dir = dir;
  const RunResult byNumber =
      testsupport::Run({ZENTAPREP_BIN, "--column", "2", "--output", "weights.dat", csv}, options);
  ASSERT_EQ(byNumber.status, 0) << byNumber.err;
  const std::string file = testsupport::ReadFile(dir + "/weights.dat");
  EXPECT_EQ(file.substr(0, file.find("\r\n", 13) + 2),
            "weights.csv\r\n" + Sjis("体重 kg") + "\r\n");
  const RunResult byName = testsupport::Run({ZENTAPREP_BIN, "--column", "体重 kg", csv}, options);
  EXPECT_EQ(byName.out, file);

  options.env = {{"ZENTAVIO_SCREEN", dir + "/screen.png"}};
  const RunResult run = testsupport::Run({ZENTAVIO_BIN, "weights.dat"}, options);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.find(kPrompt), std::string::npos);
  EXPECT_NE(run.out.find(Sjis("weights.csv  weights.dat  '")), std::string::npos);
}

// The README's two commands from the workbook: the data file its CSV gives,
// but for the first title and the comment's word on the input.
TEST(ExampleTest, WeightsWorkbook) {
  const std::string dir = testsupport::TempDir();
  testsupport::RunOptions options;
  options.dir = dir;
  const std::string examples = std::string(ZENTAVIO_SOURCE_DIR) + "/examples/";
  const RunResult book = testsupport::Run(
      {ZENTAPREP_BIN, "--output", "weights.dat", examples + "weights.xlsx"}, options);
  ASSERT_EQ(book.status, 0) << book.err;
  const RunResult csv = testsupport::Run({ZENTAPREP_BIN, examples + "weights.csv"}, options);
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(book.err, csv.err);
  std::string fromBook = testsupport::ReadFile(dir + "/weights.dat"), fromCsv = csv.out;
  const auto comparable = [](std::string data) {
    data.erase(0, data.find("\r\n"));
    const std::size_t at = data.find("; Excel workbook (weights) input");
    if (at != std::string::npos) data.replace(at, 32, "; UTF-8 input");
    return data;
  };
  EXPECT_EQ(comparable(fromBook), comparable(fromCsv));

  options.env = {{"ZENTAVIO_SCREEN", dir + "/screen.png"}};
  const RunResult run = testsupport::Run({ZENTAVIO_BIN, "weights.dat"}, options);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.find(kPrompt), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Inputs, PrepThenDrawTest, testing::ValuesIn(Inputs()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
