// A hand-made half impulse response for the output tests: the case flags of (neg, nodd) and
// nfcns in the Design state, h[1..nfcns] in the caller's array.
#pragma once

#include <vector>

#include "engine/design_state.h"
#include "engine/grid.h"

namespace outtest {

inline fir::FilterCase set_half_response(int neg, int nodd, const std::vector<double>& values, double h[]) {
  fir::FilterCase fc;
  fc.neg = neg;
  fc.nodd = nodd;
  const int nfcns = static_cast<int>(values.size());
  fc.nm1 = nfcns - 1;
  fc.nz = nfcns + 1;
  fir::ds.nfcns = nfcns;
  for (int j = 1; j <= nfcns; ++j) h[j] = values[static_cast<std::size_t>(j - 1)];
  return fc;
}

}  // namespace outtest
