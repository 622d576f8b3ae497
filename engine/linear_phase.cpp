/*
 * Maps a length and filter type to its linear-phase case, cosine-term count and grid step, gives
 * each band's desired value and weight at a frequency, and mirrors a half response into the full
 * taps; filter_case takes its counts from cosine_terms.
 */
#include "engine/linear_phase.h"

#include <cmath>

#include "engine/constants.h"

namespace fir {

FilterCase filter_case(int taps, FilterType type) {
  FilterCase fc;
  fc.neg = 1;
  if (type == FilterType::kBandpass) fc.neg = 0;
  fc.nodd = taps % 2;
  const int nfcns = cosine_terms(taps, type);
  fc.nm1 = nfcns - 1;
  fc.nz = nfcns + 1;
  return fc;
}

int cosine_terms(int taps, FilterType type) {
  int nfcns = taps / 2;
  // Only an odd symmetric length gets the extra term: 31 taps give 16 for a bandpass and 15 for
  // any other type.
  if (taps % 2 == 1 && type == FilterType::kBandpass) nfcns = nfcns + 1;
  return nfcns;
}

double grid_step(int grid_density, int nfcns) {
  // Density 16 with 16 terms gives 256 cells and a step of 1/512.
  const long long cells = static_cast<long long>(grid_density) * nfcns;
  return 0.5 / static_cast<double>(cells);
}

bool zero_at_dc(const FilterCase& fc) { return fc.neg != 0; }
// neg equal to nodd picks case 2 (0, 0) and case 3 (1, 1).
bool zero_at_nyquist(const FilterCase& fc) { return fc.neg == fc.nodd; }

double symmetry_factor(const FilterCase& fc, double f) {
  if (fc.neg == 0) return fc.nodd == 1 ? 1.0 : std::cos(kPi * f);
  return fc.nodd == 1 ? std::sin(kTwoPi * f) : std::sin(kPi * f);
}

bool weighted_by_inverse_f(FilterType type, const Band& band) {
  return type == FilterType::kDifferentiator && band.value >= kMinSlope;
}

double band_weight(const Band& band, double f) { return band.weight_curve ? band.weight_curve(f) : band.weight; }

void band_target(FilterType type, const Band& band, double f, double& des, double& wt, bool& at_zero) {
  if (type == FilterType::kDifferentiator) {
    des = band.value * f;
    wt = band_weight(band, f);
    if (weighted_by_inverse_f(type, band)) {
      if (f == 0.0) {
        // The weight is left undivided here and only the flag reports the point.
        at_zero = true;
      } else {
        wt = wt / f;
      }
    }
  } else {
    des = band.desired_curve ? band.desired_curve(f) : band.value;
    wt = band_weight(band, f);
  }
}

void mirror(const FilterCase& fc, const double h[], int taps, double out[]) {
  const double sign = fc.neg == 1 ? -1.0 : 1.0;
  for (int j = 1; j <= taps / 2; ++j) {
    // For 5 taps, taps 0 and 4 share h[1] and taps 1 and 3 share h[2], negated when antisymmetric.
    out[j - 1] = h[j];
    out[taps - j] = sign * h[j];
  }
  if (taps % 2 == 1) out[taps / 2] = fc.neg == 1 ? 0.0 : h[(taps + 1) / 2];
}

}  // namespace fir
