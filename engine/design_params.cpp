/*
 * Copies DesignParams, whose arrays start at index 1, into a Requirements value.
 */
#include "engine/design_params.h"

namespace fir {

Requirements to_requirements(const DesignParams& p) {
  Requirements s;
  s.taps = p.nfilt;
  s.type = p.jtype == 1   ? FilterType::kBandpass
           : p.jtype == 2 ? FilterType::kDifferentiator
                          : FilterType::kHilbert;
  s.grid_density = p.lgrid;
  // Band b spans edge[2b-1] to edge[2b], e.g. band 2 uses edge[3] and edge[4].
  for (int b = 1; b <= p.nbands; ++b) s.bands.push_back({p.edge[2 * b - 1], p.edge[2 * b], p.fx[b], p.wtx[b]});
  return s;
}

}  // namespace fir
