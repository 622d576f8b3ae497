// Grid construction: symmetry case, nfcns, the band fill, the last-point rule, the symmetry
// factor and the initial extremal set, on the menu examples and a few layouts at the limits.
#include "engine/grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/workspace.h"
#include "tests/engine/example_params.h"
#include "tests/support/optimality.h"

namespace {

fir::Workspace& ws = firtest::workspace();
using firtest::make_params;

using enginetest::example;

fir::FilterCase build(const fir::DesignParams& p) {
  const fir::Requirements req = fir::to_requirements(p);
  ws.clear();
  const fir::Outcome outcome = fir::build_grid(req, ws);
  EXPECT_EQ(outcome, fir::Outcome::kDesigned) << fir::refusal_text(outcome);
  return fir::filter_case(req.taps, req.type);
}

int case_number(const fir::FilterCase& fc) { return 1 + 2 * fc.neg + (1 - fc.nodd); }

std::vector<int> initial_set() { return std::vector<int>(ws.iext.begin() + 1, ws.iext.begin() + ws.nfcns + 2); }

// 1, 1 + s, ..., 1 + (nfcns - 1) s, then ngrid.
std::vector<int> spaced_set(int nfcns, int s, int ngrid) {
  std::vector<int> v;
  for (int j = 0; j < nfcns; ++j) v.push_back(1 + j * s);
  v.push_back(ngrid);
  return v;
}

struct ExampleFacts {
  int choice;
  int symmetry_case;
  int nfcns;
  std::vector<double> band_ends;  // upper edge of each band, at the band's last fill index
  std::vector<int> band_last;     // that fill index (the last one is the fill count)
  int ngrid;
  int spacing;  // s of the initial set
};

void PrintTo(const ExampleFacts& e, std::ostream* os) { *os << "example " << e.choice; }

class ExampleGrid : public ::testing::TestWithParam<ExampleFacts> {};

TEST_P(ExampleGrid, CaseFillAndInitialSet) {
  const ExampleFacts& e = GetParam();
  const fir::FilterCase fc = build(example(e.choice));
  EXPECT_EQ(case_number(fc), e.symmetry_case);
  EXPECT_EQ(ws.nfcns, e.nfcns);
  EXPECT_EQ(fc.nm1, e.nfcns - 1);
  EXPECT_EQ(fc.nz, e.nfcns + 1);
  for (std::size_t b = 0; b < e.band_last.size(); ++b) {
    EXPECT_EQ(ws.grid[e.band_last[b]], e.band_ends[b]) << "band " << b + 1;
    if (b + 1 < e.band_last.size()) {
      // The next band starts at its lower edge, right after the closed one.
      EXPECT_NE(ws.grid[e.band_last[b] + 1], e.band_ends[b]) << "band " << b + 2;
    }
  }
  EXPECT_EQ(ws.ngrid, e.ngrid);
  EXPECT_EQ(initial_set(), spaced_set(e.nfcns, e.spacing, e.ngrid));
}

INSTANTIATE_TEST_SUITE_P(MenuExamples, ExampleGrid,
                         ::testing::Values(
                             // Lowpass: 31 + 131 points, the last (0.5) dropped.
                             ExampleFacts{1, 2, 12, {0.08, 0.5}, {31, 162}, 161, 13},
                             // Bandpass: 52 + 77 + 39 points, the last dropped.
                             ExampleFacts{2, 2, 16, {0.1, 0.35, 0.5}, {52, 129, 168}, 167, 10},
                             // Differentiator: 256 points, none dropped.
                             ExampleFacts{3, 4, 16, {0.5}, {256}, 256, 15},
                             // Hilbert transformer: 145 points, none dropped.
                             ExampleFacts{4, 4, 10, {0.5}, {145}, 145, 14}),
                         [](const ::testing::TestParamInfo<ExampleFacts>& i) {
                           return "Example" + std::to_string(i.param.choice);
                         });

TEST(ExampleGridValues, LowpassSpacingIsOne384th) {
  build(example(1));
  // Points accumulate one addition of 1/384 at a time from each band's lower edge.
  double f = 0.0;
  for (int j = 1; j <= 30; ++j) {
    EXPECT_EQ(ws.grid[j], f) << "j = " << j;
    f += 1.0 / 384.0;
  }
  EXPECT_EQ(ws.grid[32], 0.16);
  EXPECT_EQ(ws.grid[33], 0.16 + 1.0 / 384.0);
  // Case 2 folds cos(pi f) into both functions: wt * des keeps the product fx * wtx.
  for (int j = 1; j <= ws.ngrid; ++j) {
    const double q = std::cos(3.141592653589793 * ws.grid[j]);
    EXPECT_DOUBLE_EQ(ws.wt[j], q) << "j = " << j;
    EXPECT_DOUBLE_EQ(ws.des[j], (j <= 31 ? 1.0 : 0.0) / q) << "j = " << j;
  }
}

TEST(ExampleGridValues, DifferentiatorGridIsExactlyKOver512) {
  build(example(3));
  for (int k = 1; k <= 256; ++k) EXPECT_EQ(ws.grid[k], k / 512.0) << "k = " << k;
  // Slope 1 gives des = f, weight 1 / f; case 4 divides des and multiplies wt by sin(pi f).
  const long double pi = 3.141592653589793238462643383279502884L;
  const long double f1 = 1.0L / 512.0L;
  const long double s1 = std::sin(pi * f1);
  EXPECT_NEAR(ws.des[1], static_cast<double>(f1 / s1), 1e-15);
  EXPECT_NEAR(ws.wt[1], static_cast<double>(s1 / f1), 1e-14);
  EXPECT_NEAR(ws.des[1], 0.3183118836, 1e-10);
  EXPECT_NEAR(ws.wt[1], 3.141572940, 1e-9);
  EXPECT_EQ(ws.des[256], 0.5);
  EXPECT_EQ(ws.wt[256], 2.0);
}

TEST(ExampleGridValues, HilbertLastPointLandsOnHalf) {
  build(example(4));
  EXPECT_EQ(ws.grid[1], 0.05);  // 0.05 >= delf: not raised
  // 144 accumulated steps of 0.003125 from 0.05 stop just short of 0.5, so that point stays
  // in the band and is then moved onto the edge.
  double f = 0.05;
  for (int j = 1; j <= 144; ++j) {
    EXPECT_EQ(ws.grid[j], f) << "j = " << j;
    f += 0.003125;
  }
  EXPECT_LT(f, 0.5);
  EXPECT_GT(f, 0.5 - 1e-14);
  EXPECT_EQ(ws.grid[145], 0.5);
  EXPECT_GT(ws.grid[146], 0.5);  // the point that passed the edge, kept beyond ngrid
}

TEST(LongestFilters, OneBand127TapsFillsSixtyFourTermsAt1025Points) {
  const fir::FilterCase fc = build(make_params(127, 1, {{0.0, 0.5, 1.0, 1.0}}));
  EXPECT_EQ(case_number(fc), 1);
  EXPECT_EQ(ws.nfcns, 64);
  EXPECT_EQ(ws.ngrid, 1025);  // case 1 keeps the point at 0.5
  EXPECT_EQ(ws.grid[1025], 0.5);
  EXPECT_EQ(initial_set(), spaced_set(64, 16, 1025));
}

TEST(LongestFilters, SixtyFourTermsForEvenLengthsAndCase1) {
  struct Row {
    int nfilt, jtype, nfcns, symmetry_case;
  };
  for (const Row& r : {Row{128, 1, 64, 2}, Row{128, 3, 64, 4}, Row{127, 3, 63, 3}, Row{3, 3, 1, 3}, Row{3, 1, 2, 1},
                       Row{4, 2, 2, 4}}) {
    const fir::FilterCase fc = build(make_params(r.nfilt, r.jtype, {{0.1, 0.4, 1.0, 1.0}}));
    EXPECT_EQ(ws.nfcns, r.nfcns) << "nfilt " << r.nfilt << " jtype " << r.jtype;
    EXPECT_EQ(case_number(fc), r.symmetry_case) << "nfilt " << r.nfilt << " jtype " << r.jtype;
  }
}

TEST(FirstAndLastPoints, RaisedToDelfOnlyWhereTheFactorVanishesAtZero) {
  // 24 taps: nfcns 12, delf = 1/384.
  const double delf = 1.0 / 384.0;
  build(make_params(24, 3, {{0.0, 0.2, 1.0, 1.0}}));
  EXPECT_EQ(ws.grid[1], delf);
  build(make_params(24, 3, {{delf, 0.2, 1.0, 1.0}}));
  EXPECT_EQ(ws.grid[1], delf);
  build(make_params(24, 3, {{delf / 2, 0.2, 1.0, 1.0}}));
  EXPECT_EQ(ws.grid[1], delf);
  build(make_params(24, 1, {{0.0, 0.2, 1.0, 1.0}}));
  EXPECT_EQ(ws.grid[1], 0.0);
}

TEST(FirstAndLastPoints, PointAtHalfDroppedOnlyInCases2And3) {
  struct Row {
    int nfilt, jtype;
    double upper;
    bool dropped;
  };
  // 24 or 25 taps, delf 1/384 (case 1: 1/416 for 13 terms).
  for (const Row& r : {Row{24, 1, 0.5, true}, Row{23, 3, 0.5, true}, Row{25, 1, 0.5, false}, Row{24, 3, 0.5, false},
                       Row{24, 1, 0.5 - 1.0 / 384.0, false}}) {
    build(make_params(r.nfilt, r.jtype, {{0.1, r.upper, 1.0, 1.0}}));
    EXPECT_EQ(ws.grid[ws.ngrid] != r.upper, r.dropped)
        << "nfilt " << r.nfilt << " jtype " << r.jtype << " upper " << r.upper;
  }
}

TEST(BandFill, NarrowEmptyOrReversedBandGetsOnePointAtItsUpperEdge) {
  for (const double lower : {0.3, 0.3005, 0.32}) {  // equal, narrower than delf, reversed
    build(make_params(24, 1, {{0.0, 0.2, 1.0, 1.0}, {lower, 0.3, 0.0, 1.0}, {0.4, 0.45, 1.0, 1.0}}));
    int at = 0;
    for (int j = 1; j <= ws.ngrid; ++j) {
      if (ws.grid[j] > 0.2 && ws.grid[j] < 0.4) {
        EXPECT_EQ(at, 0) << "second point in band 2 at j = " << j << ", lower edge " << lower;
        at = j;
      }
    }
    ASSERT_NE(at, 0) << "lower edge " << lower;
    EXPECT_EQ(ws.grid[at], 0.3) << "lower edge " << lower;
    EXPECT_EQ(ws.wt[at], std::cos(3.141592653589793 * 0.3));
  }
}

TEST(DesiredAndWeight, DifferentiatorStopbandKeepsPlainWeight) {
  // 33 taps, case 3: des and wt are folded with sin(2 pi f).
  build(make_params(33, 2, {{0.0, 0.3, 1.0, 2.0}, {0.35, 0.45, 0.0, 5.0}}));
  for (int j = 1; j <= ws.ngrid; ++j) {
    const double f = ws.grid[j];
    const double q = std::sin(6.283185307179586 * f);
    if (f <= 0.3) {
      EXPECT_DOUBLE_EQ(ws.des[j], f / q) << "f = " << f;
      EXPECT_DOUBLE_EQ(ws.wt[j], 2.0 / f * q) << "f = " << f;
    } else {
      EXPECT_EQ(ws.des[j], 0.0) << "f = " << f;
      EXPECT_DOUBLE_EQ(ws.wt[j], 5.0 * q) << "f = " << f;
    }
  }
}

TEST(DesiredAndWeight, ExactZeroFactorBecomesGuard) {
  // Case 3 at f = 0.5: sin(2 pi 0.5) in double is 1.22e-16, not zero; case 2 at 0.5 drops the
  // point. The one exact zero a grid can reach is sin(0) in case 4 of a later band at f = 0.
  build(make_params(24, 3, {{0.1, 0.2, 1.0, 1.0}, {0.0, 0.05, 1.0, 3.0}}));
  int at = 0;
  for (int j = 1; j <= ws.ngrid; ++j) {
    if (ws.grid[j] == 0.0) at = j;
  }
  ASSERT_NE(at, 0);
  EXPECT_EQ(ws.wt[at], 3.0 * 1e-24);
  EXPECT_EQ(ws.des[at], 1.0 / 1e-24);
}

}  // namespace
