// The points a design from firopt is judged on: its design grid, laid again from its bands, length
// and grid density, and its extremal frequencies. A design optimal on the bands themselves, not
// only on the grid, alternates at extremal frequencies between grid points: they join the points
// judged, so that either kind of design is judged on the points where it claims to alternate.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/linear_phase.h"
#include "firresp/band_check.h"
#include "firresp/design_report.h"

namespace firresp {

struct DesignPoints {
  BandPoints grid;  // ordered by band, then frequency
  size_t laid = 0;  // the grid's own points, without the extremal frequencies added
};

// Throws InputError naming `name` for a grid beyond design_grid_limit or an extremal frequency in
// no band.
DesignPoints design_points(const DesignReport& design, const fir::FilterCase& fc, int nfcns, const std::string& name);

// A coefficient list carries no extremal frequencies: firopt's refined designs alternate on the
// bands themselves, between grid points. Where the grid alone does not find the filter `h`
// optimal (`judged`, made by judge() from `grid` and the evaluation points `grid_points` and
// amplitudes `grid_amp`), the error's refined peaks join the grid and the filter is judged again;
// when that finds it optimal, the new judgement, grid, points and amplitudes replace the old and
// the result is true.
bool judge_with_peaks(const Filter& h, const DesignReport& design, int nfcns, const std::vector<double>& grid_points,
                      const std::vector<double>& grid_amp, BandPoints& grid, std::vector<double>& points,
                      std::vector<double>& amp, Judgement& judged);

}  // namespace firresp
