// A hand-made half impulse response for the output tests: a design result whose symmetry case
// is (neg, nodd) and whose half response h[1..nfcns] is `values`, kept in the caller's array.
#pragma once

#include <vector>

#include "engine/design.h"

namespace outtest {

inline fir::Result set_half_response(int neg, int nodd, const std::vector<double>& values, double h[]) {
  fir::Result r;
  r.outcome = fir::Outcome::kDesigned;
  r.symmetry.neg = neg;
  r.symmetry.nodd = nodd;
  const int nfcns = static_cast<int>(values.size());
  r.symmetry.nm1 = nfcns - 1;
  r.symmetry.nz = nfcns + 1;
  r.nfcns = nfcns;
  for (int j = 1; j <= nfcns; ++j) h[j] = values[static_cast<std::size_t>(j - 1)];
  r.half = {h, nfcns + 1};
  return r;
}

}  // namespace outtest
