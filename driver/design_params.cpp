/*
 * Copies a design between the console record, with arrays from index 1, and the engine's band
 * list. make_params fills at most kMaxBands bands; to_requirements reads bands 1..nbands back out.
 */
#include "driver/design_params.h"

#include <algorithm>

namespace fir {

DesignParams make_params(int nfilt, int jtype, const std::vector<Band>& bands, int lgrid) {
  DesignParams p;
  p.nfilt = nfilt;
  p.jtype = jtype;
  p.lgrid = lgrid;
  p.nbands = std::min(static_cast<int>(bands.size()), kMaxBands);
  for (int b = 1; b <= p.nbands; ++b) {
    const Band& band = bands[static_cast<std::size_t>(b - 1)];
    // Band b occupies edges 2b-1 and 2b; band 1 uses edge[1] and edge[2].
    p.edge[2 * b - 1] = band.lower;
    p.edge[2 * b] = band.upper;
    p.fx[b] = band.value;
    p.wtx[b] = band.weight;
  }
  return p;
}

Requirements to_requirements(const DesignParams& p) {
  Requirements s;
  s.taps = p.nfilt;
  // Any jtype other than 1 or 2, including 0, maps to a Hilbert transformer.
  s.type = p.jtype == 1 ? FilterType::kBandpass : p.jtype == 2 ? FilterType::kDifferentiator : FilterType::kHilbert;
  s.grid_density = p.lgrid;
  for (int b = 1; b <= p.nbands; ++b) s.bands.push_back({p.edge[2 * b - 1], p.edge[2 * b], p.fx[b], p.wtx[b]});
  return s;
}

}  // namespace fir
