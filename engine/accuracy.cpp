// Accuracy of the recovered coefficients.
//
// The exchange works on the barycentric interpolant; the coefficients come from sampling it
// and an inverse cosine transform. Where the interpolant is huge between the bands (a wide
// transition region that the mapped sampling does not exclude), the transform loses every
// digit to cancellation and the filter no longer matches the deviation, although the exchange
// converged. Summing the series directly on the grid (Clenshaw's recurrence for the Chebyshev
// series in x = cos 2 pi f) shows it.
#include "engine/accuracy.h"

#include <cmath>

#include "engine/constants.h"

namespace fir {

RecoveredAccuracy check_recovered_coefficients(const Workspace& w) {
  // Rounding floor: 1e-6 of the largest desired value (about -120 dB, below what six decimals
  // of a coefficient can hold), in the units of each point's weighted error.
  double maxdes = 0.0;
  for (int l = 1; l <= w.ngrid; ++l) {
    const double s = std::fabs(w.des[l]);
    if (s > maxdes) maxdes = s;
  }
  const double floor = kRecoveryFloor * maxdes;
  const double allowed = w.dev * kRecoveryMargin;

  double worst = 0.0;
  bool exceeds = false;
  for (int l = 1; l <= w.ngrid; ++l) {
    const double x = std::cos(kTwoPi * w.grid[l]);
    double b1 = 0.0;
    double b2 = 0.0;
    for (int j = w.nfcns; j >= 2; --j) {
      const double b0 = 2.0 * x * b1 - b2 + w.alpha[j];
      b2 = b1;
      b1 = b0;
    }
    const double p = x * b1 - b2 + w.alpha[1];
    const double err = std::fabs((p - w.des[l]) * w.wt[l]);
    if (!(err <= worst)) worst = err;  // a NaN error is kept as the worst
    // Beyond the deviation (plus 1 %) by more than the rounding of the amplitude, scaled by
    // this point's weight; a NaN error always exceew.
    if (!(err <= allowed + floor * std::fabs(w.wt[l]))) exceeds = true;
  }
  return {worst, exceeds};
}

}  // namespace fir
