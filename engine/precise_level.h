// The level of an exchange pass to many more digits than long double holds.
//
// delta = -sum w_k des_k / sum (-1)^k w_k / wt_k cancels massively where the optimum is small:
// the barycentric weights w_k span many orders and alternate in sign, and sum w_k des_k is
// their sum over the points of one value, nearly zero. Each weight rounded to the working
// precision (relative error sqrt(n) eps) then moves delta by eps times that cancellation, which
// for an optimum near double rounding is of the order of the optimum itself. Here the weights,
// delta and the trial values are formed in MPFR at `bits` of precision, and handed back rounded
// to long double (weights with a common scale 2^-dropped, values as hi + lo).
#pragma once

#include <vector>

#include "engine/refined.h"

namespace fir {

// false when two points of the set coincide.
bool precise_level(const std::vector<BasicPoint<long double>>& ref, int bits, std::vector<long double>& weight,
                   int& dropped, long double& delta, SetValues<long double>& y);

}  // namespace fir
