// Unfolding of the cosine series alpha into the half impulse response h.
//
// With P(f) = sum_{k=1..nfcns} alpha_k cos(2 pi (k-1) f), the mirrored response must have the
// amplitude Q(f) P(f), Q the symmetry factor of the case (1, cos(pi f), sin(2 pi f),
// sin(pi f)). That identity is checked for every length, and the short lengths against the
// rule tables.
#include "engine/unfold.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/workspace.h"
#include "tests/support/optimality.h"

namespace {

fir::Workspace& ws = firtest::workspace();

constexpr long double kPiL = 3.141592653589793238462643383279502884L;

fir::FilterCase case_of(int nfilt, bool antisymmetric) {
  const fir::FilterType type = antisymmetric ? fir::FilterType::kHilbert : fir::FilterType::kBandpass;
  ws.nfcns = fir::cosine_terms(nfilt, type);
  return fir::filter_case(nfilt, type);
}

// alpha[1..nfcns] as given, zero beyond (what the coefficient recovery leaves for nfcns <= 3).
void set_alpha(int nfcns, const std::vector<double>& a) {
  for (int k = 1; k <= nfcns; ++k) ws.alpha[k] = a[static_cast<std::size_t>(k - 1)];
}

TEST(Unfold, MirroredResponseHasAmplitudeFactorTimesSeries) {
  for (int nfilt = 3; nfilt <= fir::kMaxCoeffs; ++nfilt) {
    for (const bool anti : {false, true}) {
      ws.clear();
      const fir::FilterCase fc = case_of(nfilt, anti);
      const int nfcns = ws.nfcns;
      std::vector<double> a;
      long double norm = 0.0L;
      for (int k = 1; k <= nfcns; ++k) {
        a.push_back(std::cos(0.7 * k * k) / k);
        norm += std::fabs(a.back());
      }
      set_alpha(nfcns, a);
      double h[fir::kCoefSlots] = {};
      fir::unfold(ws, fc, h);
      const std::vector<double> taps = firtest::mirror_taps(fc, h, nfilt);
      for (int i = 0; i <= 40; ++i) {
        const long double f = 0.5L * i / 40.0L + 0.003L;
        long double p = 0.0L;
        for (int k = 1; k <= nfcns; ++k) p += a[static_cast<std::size_t>(k - 1)] * std::cos(2.0L * kPiL * (k - 1) * f);
        long double q = 1.0L;
        if (fc.neg == 0 && fc.nodd == 0) q = std::cos(kPiL * f);
        if (fc.neg == 1 && fc.nodd == 1) q = std::sin(2.0L * kPiL * f);
        if (fc.neg == 1 && fc.nodd == 0) q = std::sin(kPiL * f);
        const long double amp = firtest::zero_phase_amplitude(taps, anti, f);
        ASSERT_LE(std::fabs(amp - q * p), 1e-15L * norm)
            << "nfilt " << nfilt << (anti ? " antisymmetric" : " symmetric") << " f " << static_cast<double>(f);
      }
      if (fc.neg == 1 && fc.nodd == 1) {
        EXPECT_EQ(h[fc.nz], 0.0) << "centre of nfilt " << nfilt;
      }
    }
  }
}

struct ShortRow {
  int nfilt;
  bool antisymmetric;
  std::vector<double> alpha;  // alpha[1..nfcns]
  std::vector<double> h;      // expected h[1..]
};

std::string row_name(const ShortRow& r) {
  return "Length" + std::to_string(r.nfilt) + (r.antisymmetric ? "Antisymmetric" : "Symmetric");
}

void PrintTo(const ShortRow& r, std::ostream* os) { *os << row_name(r); }

class ShortLengths : public ::testing::TestWithParam<ShortRow> {};

TEST_P(ShortLengths, RulesForSmallNfcns) {
  const ShortRow& r = GetParam();
  ws.clear();
  const fir::FilterCase fc = case_of(r.nfilt, r.antisymmetric);
  ASSERT_EQ(static_cast<std::size_t>(ws.nfcns), r.alpha.size());
  set_alpha(ws.nfcns, r.alpha);
  double h[fir::kCoefSlots];
  for (double& v : h) v = 99.0;  // anything the rules leave alone stays visible
  fir::unfold(ws, fc, h);
  for (std::size_t j = 1; j <= r.h.size(); ++j) EXPECT_EQ(h[j], r.h[j - 1]) << "h[" << j << "]";
}

// alpha values chosen so that every product and sum below is exact.
INSTANTIATE_TEST_SUITE_P(Rules, ShortLengths,
                         ::testing::Values(
                             // 3, case 1: h1 = alpha2 / 2, h2 = alpha1.
                             ShortRow{3, false, {0.5, 0.75}, {0.375, 0.5}},
                             // 3, case 3: nfcns 1, h1 = alpha1 / 2, centre 0.
                             ShortRow{3, true, {0.75}, {0.375, 0.0}},
                             // 4, case 2: h1 = alpha2 / 4, h2 = alpha1 / 2 + alpha2 / 4.
                             ShortRow{4, false, {0.5, 0.75}, {0.1875, 0.4375}},
                             // 4, case 4: h1 = alpha2 / 4, h2 = alpha1 / 2 - alpha2 / 4.
                             ShortRow{4, true, {0.5, 0.75}, {0.1875, 0.0625}},
                             // 5, case 1: h1 = alpha3 / 2, h2 = alpha2 / 2, h3 = alpha1.
                             ShortRow{5, false, {0.5, 0.75, 0.25}, {0.125, 0.375, 0.5}},
                             // 5, case 3: h1 = alpha2 / 4, h2 = alpha1 / 2 (alpha3 is 0), centre 0.
                             ShortRow{5, true, {0.5, 0.75}, {0.1875, 0.25, 0.0}}),
                         [](const ::testing::TestParamInfo<ShortRow>& i) { return row_name(i.param); });

}  // namespace
