// Accuracy of the recovered coefficients.
#pragma once

#include "engine/workspace.h"

namespace fir {

struct RecoveredAccuracy {
  // Largest weighted error |(P(f) - des) wt| over grid[1..ngrid] of the recovered cosine series
  // P(f) = sum_j alpha[j] cos(2 pi (j-1) f): the error of the filter actually produced, which
  // the exchange only knows through its interpolant.
  double error;
  // The error exceeds the deviation by more than rounding explains: the coefficients do not
  // describe the equiripple approximation the exchange found.
  bool exceeds_deviation;
};

RecoveredAccuracy check_recovered_coefficients(const Workspace& w);

}  // namespace fir
