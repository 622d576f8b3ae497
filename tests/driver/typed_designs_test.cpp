// Designs typed at the keyboard, through to the report and the file. Each row runs twice: end
// to end through the program, and in this process through the engine, where the independent
// check proves the filter equiripple. The program's report and file must then hold exactly
// that filter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/driver/console_text.h"
#include "tests/support/optimality.h"
#include "tests/support/run_program.h"

namespace {

using firtest::BandValues;

struct Row {
  const char* name;
  int nfilt;
  int jtype;
  std::vector<BandValues> bands;
};

const std::vector<Row> kRows = {
    {"lowpass, odd length", 31, 1, {{0.0, 0.1, 1.0, 1.0}, {0.15, 0.5, 0.0, 1.0}}},
    {"highpass, odd length", 33, 1, {{0.0, 0.3, 0.0, 1.0}, {0.35, 0.5, 1.0, 1.0}}},
    {"bandstop", 41, 1, {{0.0, 0.1, 1.0, 1.0}, {0.17, 0.3, 0.0, 2.0}, {0.37, 0.5, 1.0, 1.0}}},
    {"five bands, two report groups",
     55,
     1,
     {{0.0, 0.05, 0.0, 10.0},
      {0.1, 0.15, 1.0, 1.0},
      {0.2, 0.25, 0.0, 10.0},
      {0.3, 0.35, 1.0, 1.0},
      {0.4, 0.5, 0.0, 10.0}}},
    {"differentiator with a stopband", 32, 2, {{0.0, 0.2, 1.0, 1.0}, {0.3, 0.5, 0.0, 1.0}}},
    {"Hilbert transformer, odd length", 31, 3, {{0.05, 0.45, 1.0, 1.0}}},
    {"Hilbert transformer, even length", 30, 3, {{0.05, 0.5, 1.0, 1.0}}},
    {"band of weight 0", 31, 1, {{0.0, 0.1, 1.0, 1.0}, {0.11, 0.14, 0.5, 0.0}, {0.15, 0.5, 0.0, 1.0}}},
};

// The numbers of the impulse response file, in order.
std::vector<double> numbers_in(const std::string& text) {
  std::istringstream in(text);
  std::vector<double> v;
  std::string word;
  while (in >> word) v.push_back(std::strtod(word.c_str(), nullptr));
  return v;
}

// The report's coefficient lines "H(  j) = value = ..." as {j, value text}.
std::vector<std::pair<int, std::string>> coefficient_lines(const std::string& out) {
  std::vector<std::pair<int, std::string>> lines;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    int j = 0;
    char value[64] = {};
    if (std::sscanf(line.c_str(), " H(%d) = %63s", &j, value) == 2) lines.emplace_back(j, value);
  }
  return lines;
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(TypedDesigns, ReportAndFileHoldTheEquirippleFilter) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    const int nbands = static_cast<int>(row.bands.size());
    const firtest::RunResult r = firtest::run_program(drvtest::typed(row.nfilt, row.jtype, 16, row.bands));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("FAILURE TO CONVERGE"), std::string::npos);

    const fir::DesignParams p = firtest::make_params(row.nfilt, row.jtype, row.bands);
    const firtest::Design d = firtest::design_in_process(p);
    ASSERT_EQ(d.refusal, "");
    EXPECT_TRUE(firtest::IsEquiripple(p, d.taps, d.dev));

    // The report prints the in-process h, digit for digit.
    const auto lines = coefficient_lines(r.out);
    ASSERT_EQ(lines.size(), static_cast<size_t>(d.fc.nz - (d.fc.neg == 1 && d.fc.nodd == 1 ? 0 : 1)));
    for (int j = 1; j <= d.nfcns; ++j) {
      char want[64];
      std::snprintf(want, sizeof want, "%15.9e", d.h[static_cast<size_t>(j)]);
      EXPECT_EQ(lines[static_cast<size_t>(j - 1)].first, j);
      EXPECT_EQ(lines[static_cast<size_t>(j - 1)].second, std::string(want)) << "H(" << j << ")";
    }
    if (d.fc.neg == 1 && d.fc.nodd == 1) {  // the zero centre tap of an odd antisymmetric response
      EXPECT_EQ(lines.back().first, d.fc.nz);
      EXPECT_EQ(lines.back().second, "0.0");
    }

    // Bands are reported four to a group.
    EXPECT_EQ(count(r.out, " LOWER BAND EDGE"), static_cast<size_t>((nbands + 3) / 4));
    EXPECT_NE(r.out.find("BAND" + std::string(nbands < 10 ? " " : "") + std::to_string(nbands)), std::string::npos);

    // The file holds all nfilt coefficients of that filter, to its six decimals.
    const std::vector<double> file = numbers_in(r.file("impulse.rmz"));
    ASSERT_EQ(file.size(), static_cast<size_t>(row.nfilt));
    for (size_t i = 0; i < file.size(); ++i) {
      EXPECT_NEAR(file[i], d.taps[i], 5.000001e-7) << "coefficient " << i + 1;
    }
  }
}

// A band of weight 0 asks nothing of the filter: the weighted bands keep the same grid points,
// so the minimax problem, and with it the unique optimum, is that of the design without it.
TEST(TypedDesigns, BandOfWeightZeroIsLeftOut) {
  const fir::DesignParams with =
      firtest::make_params(31, 1, {{0.0, 0.1, 1.0, 1.0}, {0.11, 0.14, 0.5, 0.0}, {0.15, 0.5, 0.0, 1.0}});
  const fir::DesignParams without = firtest::make_params(31, 1, {{0.0, 0.1, 1.0, 1.0}, {0.15, 0.5, 0.0, 1.0}});
  const firtest::Design a = firtest::design_in_process(with);
  const firtest::Design b = firtest::design_in_process(without);
  ASSERT_EQ(a.refusal, "");
  ASSERT_EQ(b.refusal, "");
  EXPECT_NEAR(a.dev, b.dev, 1e-9 * b.dev);
  ASSERT_EQ(a.taps.size(), b.taps.size());
  for (size_t i = 0; i < a.taps.size(); ++i) EXPECT_NEAR(a.taps[i], b.taps[i], 1e-9) << "tap " << i + 1;
}

}  // namespace
