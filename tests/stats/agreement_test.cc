// The statistics of every stored data set against R's figures
// (tests/stats/fixtures.tsv, made by tools/stats-fixtures.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "stats/summary.h"

namespace {

const std::string kDir = std::string(ZENTAVIO_SOURCE_DIR) + "/tests/stats";

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) fields.push_back(field);
  // getline yields nothing after a final tab, so an empty last column is added by hand: "a\t"
  // gives two fields, not one.
  if (!line.empty() && line.back() == '\t') fields.push_back("");
  return fields;
}

// As R reads them: correctly rounded to nearest.
double Number(const std::string& text) {
  // Empty text would read as 0, so a column that may be empty has to be tested before it gets
  // here.
  return std::strtod(text.c_str(), nullptr);
}

// A file that cannot be opened gives an empty vector and no error; EveryStoredDataSet notices it
// by comparing the count with column n.
std::vector<double> ReadValues(const std::string& name) {
  std::ifstream in(kDir + "/data/" + name + ".txt");
  std::vector<double> values;
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) values.push_back(Number(line));
  return values;
}

// Agreement to 6 significant digits: within half a unit of the 6th digit.
bool SixDigits(double ours, double r) {
  // A relative bound would be zero here, so a tiny absolute one takes its place.
  if (r == 0) return std::fabs(ours) < 1e-300;
  // Never looser than half a unit of the 6th digit: for 9.99999 the two are about equal, at 5e-6,
  // while for 1.00000 this allows only 5e-7.
  return std::fabs(ours - r) <= 5e-7 * std::fabs(r);
}

// `close`: to 1e-9 relative instead of six digits.
void ExpectField(const std::string& set, const std::string& name, const std::optional<double>& ours,
                 const std::string& r, bool close = false) {
  // An empty cell means that R has no figure, and then a value of ours is a failure too.
  if (r.empty()) {
    EXPECT_FALSE(ours.has_value()) << set << " " << name << " should be empty";
    return;
  }
  // In this helper ASSERT returns only from the helper: the caller goes on with its next field,
  // and the dereference below is never reached without a value.
  ASSERT_TRUE(ours.has_value()) << set << " " << name << " missing, R gives " << r;
  const double expected = Number(r);
  // With `close` and an expected 0 the tolerance is 0, so only an exact 0 passes.
  EXPECT_TRUE(close ? std::fabs(*ours - expected) <= 1e-9 * std::fabs(expected)
                    : SixDigits(*ours, expected))
      << set << " " << name << ": ours " << *ours << ", R " << r;
}

TEST(AgreementWithR, EveryStoredDataSet) {
  std::ifstream in(kDir + "/fixtures.tsv");
  ASSERT_TRUE(in) << "no fixtures.tsv";
  std::string line;
  std::getline(in, line);
  // The cells are picked by position below, so a moved or added column must stop the test here.
  ASSERT_EQ(Fields(line),
            (std::vector<std::string>{"set", "n", "mean", "sd", "min", "max", "skewness",
                                      "kurtosis", "ad", "ad_p", "sw", "sw_p"}));
  int sets = 0;
  std::vector<int> sizes;
  while (std::getline(in, line)) {
    const std::vector<std::string> f = Fields(line);
    // Guards the indexing up to f[11].
    ASSERT_EQ(f.size(), 12u) << line;
    const std::vector<double> values = ReadValues(f[0]);
    ASSERT_EQ(std::to_string(values.size()), f[1]) << f[0];
    const stats::Summary s = stats::Summarize(values);
    EXPECT_EQ(s.n, static_cast<int>(values.size()));
    ExpectField(f[0], "mean", s.mean, f[2]);
    ExpectField(f[0], "sd", s.sd, f[3]);
    ExpectField(f[0], "min", s.min, f[4]);
    ExpectField(f[0], "max", s.max, f[5]);
    ExpectField(f[0], "skewness", s.skewness, f[6]);
    ExpectField(f[0], "kurtosis", s.kurtosis, f[7]);
    ExpectField(f[0], "ad", s.ad, f[8]);
    ExpectField(f[0], "ad_p", s.adP, f[9]);
    ExpectField(f[0], "sw", s.sw, f[10]);
    ExpectField(f[0], "sw_p", s.swP, f[11]);
    sizes.push_back(s.n);
    ++sets;
  }
  // A table cut short would otherwise pass, since the loop checks only the rows it finds.
  EXPECT_GE(sets, 20);
  // The sizes that take different roads through the algorithms.
  for (int n : {3, 4, 5, 11, 20, 200, 1001})
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), n), sizes.end()) << "no data set of " << n;
}

// The quality engineer's figures (tests/stats/quality.tsv): capability by
// its formulas with pnorm, Smirnov-Grubbs against qt and pt, the band's
// distance where nortest's approximation gives 5 %; to 1e-9 relative.
TEST(AgreementWithR, CapabilityGrubbsAndTheBandOnEveryStoredDataSet) {
  std::ifstream in(kDir + "/quality.tsv");
  ASSERT_TRUE(in) << "no quality.tsv";
  std::string line;
  std::getline(in, line);
  const std::vector<std::string> header = {"set",          "lsl",          "usl",
                                           "cp",           "cpk",          "out_expected_ppm",
                                           "out_observed", "grubbs_max",   "grubbs_max_p",
                                           "grubbs_min",   "grubbs_min_p", "grubbs_crit5",
                                           "grubbs_crit1", "lilliefors_d"};
  // Again the order of the columns is what the indices below rely on.
  ASSERT_EQ(Fields(line), header);
  std::vector<int> sizes;
  bool allEqual = false;
  while (std::getline(in, line)) {
    const std::vector<std::string> f = Fields(line);
    ASSERT_EQ(f.size(), header.size()) << line;
    const std::vector<double> values = ReadValues(f[0]);
    // Both limits are read without a test for empty cells, so each row needs the two numbers.
    const stats::Limits limits{Number(f[1]), Number(f[2])};
    const stats::Summary s = stats::Summarize(values, limits);
    ExpectField(f[0], "cp", s.cp, f[3], true);
    ExpectField(f[0], "cpk", s.cpk, f[4], true);
    // The summary holds a fraction and the table parts per million: 0.0027 is compared as 2700. An
    // absent value stays absent, to match an empty cell.
    ExpectField(f[0], "out_expected_ppm",
                s.outExpected ? std::optional<double>(*s.outExpected * 1e6) : std::nullopt, f[5],
                true);
    // Directly in the test body, ASSERT ends the whole test, not just this row.
    ASSERT_TRUE(s.outObserved.has_value());
    // Compared as text, so the count must match exactly and the table must hold a plain integer.
    EXPECT_EQ(std::to_string(*s.outObserved), f[6]) << f[0];
    ExpectField(f[0], "grubbs_max", s.grubbsMax, f[7], true);
    ExpectField(f[0], "grubbs_max_p", s.grubbsMaxP, f[8], true);
    ExpectField(f[0], "grubbs_min", s.grubbsMin, f[9], true);
    ExpectField(f[0], "grubbs_min_p", s.grubbsMinP, f[10], true);
    const int n = static_cast<int>(values.size());
    // An empty 5 % cell skips both critical values; the 1 % cell is not looked at on its own.
    if (!f[11].empty()) {
      ExpectField(f[0], "grubbs_crit5", stats::GrubbsCritical(0.05, n), f[11], true);
      ExpectField(f[0], "grubbs_crit1", stats::GrubbsCritical(0.01, n), f[12], true);
    }
    ExpectField(f[0], "lilliefors_d", s.bandD, f[13], true);
    // The test's verdict at 5 % and 1 % is the p-value's.
    if (s.grubbsMax && !f[11].empty()) {
      // Our statistic is held against R's critical value and our own p-value must agree: a G of
      // 3.0 over a critical 2.6 at 1 % needs a p below 0.01. Only the largest value's test is
      // checked this way.
      EXPECT_EQ(*s.grubbsMax > Number(f[11]), *s.grubbsMaxP < 0.05) << f[0];
      EXPECT_EQ(*s.grubbsMax > Number(f[12]), *s.grubbsMaxP < 0.01) << f[0];
    }
    sizes.push_back(n);
    // An empty cp cell is taken as the sign of a data set without spread.
    allEqual = allEqual || f[3].empty();
  }
  // These sizes must stay in the table; dropping their rows would otherwise go unnoticed.
  for (int n : {3, 8, 200, 1001})
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), n), sizes.end()) << "no data set of " << n;
  EXPECT_TRUE(allEqual) << "no data set of equal values";
}

}  // namespace
