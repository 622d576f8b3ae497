// The search for conflicting bands against its definition: two bands of weight above 0 that share
// a frequency and ask for different values there. Band tables that only touch (as firopt writes
// them) take a search that does not compare every pair; it must find the same conflicts, in the
// same order, as the comparison of every pair does.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "firresp/band_check.h"

namespace {

std::vector<firresp::Conflict> every_pair(const firresp::DesignReport& r) {
  std::vector<firresp::Conflict> out;
  for (size_t i = 0; i < r.bands.size(); ++i) {
    for (size_t j = i + 1; j < r.bands.size(); ++j) {
      const firresp::ReportBand &a = r.bands[i], &b = r.bands[j];
      if (!(a.weight > 0.0) || !(b.weight > 0.0)) continue;
      const double lo = std::max(a.lower, b.lower), hi = std::min(a.upper, b.upper);
      const double da = r.type == firresp::FilterType::kDifferentiator ? a.value * hi : a.value;
      const double db = r.type == firresp::FilterType::kDifferentiator ? b.value * hi : b.value;
      if (lo <= hi && da != db) out.push_back({i, j, lo, hi, 0.0});
    }
  }
  return out;
}

// Random tables of touching bands: edges on a coarse lattice so that bands often share an edge
// or collapse to one frequency, values from a few, some weights 0.
TEST(BandConflicts, TouchingBandsAsEveryPairFindsThem) {
  std::mt19937 rng(3);
  for (int trial = 0; trial < 2000; ++trial) {
    firresp::DesignReport r;
    r.type = trial % 3 == 0 ? firresp::FilterType::kDifferentiator : firresp::FilterType::kBandpass;
    const int nb = 1 + static_cast<int>(rng() % 12);
    int edge = 0;
    for (int b = 0; b < nb; ++b) {
      firresp::ReportBand band;
      edge += static_cast<int>(rng() % 3) == 0 ? 1 : 0;
      band.lower = 0.02 * edge;
      edge += static_cast<int>(rng() % 3) == 0 ? 1 : 0;
      band.upper = 0.02 * edge;
      band.value = static_cast<double>(rng() % 3);
      band.weight = rng() % 5 == 0 ? 0.0 : 1.0 + static_cast<double>(rng() % 2);
      r.bands.push_back(band);
    }
    const std::vector<firresp::Conflict> expected = every_pair(r);
    for (size_t most : {size_t{1}, size_t{3}, static_cast<size_t>(-1)}) {
      const std::vector<firresp::Conflict> found = firresp::band_conflicts(r, most);
      ASSERT_EQ(found.size(), std::min(most, expected.size())) << "trial " << trial << ", most " << most;
      for (size_t k = 0; k < found.size(); ++k) {
        EXPECT_EQ(found[k].first, expected[k].first) << "trial " << trial << " conflict " << k;
        EXPECT_EQ(found[k].second, expected[k].second) << "trial " << trial << " conflict " << k;
        EXPECT_EQ(found[k].lower, expected[k].lower) << "trial " << trial << " conflict " << k;
        EXPECT_EQ(found[k].upper, expected[k].upper) << "trial " << trial << " conflict " << k;
      }
    }
  }
}

}  // namespace
