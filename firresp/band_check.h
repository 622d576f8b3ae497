// The weighted error of a design against its band table, and how close the design is to the
// equiripple (minimax) optimum.
//
// In band b, with A(f) the zero-phase amplitude: desired D(f) = value_b (differentiator:
// slope_b f) and weight W(f) = weight_b (differentiator with slope_b >= 0.0001: weight_b / f);
// the weighted error is E(f) = W(f) (A(f) - D(f)). At f = 0 such a differentiator's error is
// taken in the limit, weight_b (A'(0) - slope_b).
//
// The design is a minimax approximation on its dense grid, so that is where it must be
// equiripple: the grid is laid again here from the band table, the length and the grid density,
// as the design lays it. Between grid points the error may rise a little above the grid level;
// the N evaluation points show by how much.
//
// Alternation (de la Vallee Poussin): if E takes alternating signs at r = nfcns + 1 points with
// |E| >= L there, no filter of this length and symmetry has a largest weighted error below L on
// those points. The best alternating level L* is the largest such L, so the largest error Emax
// and the optimum E* satisfy Emax >= E* >= L*: Emax / L* = 1 means the design is optimal, and
// Emax / L* bounds how far from the optimum it is.
#pragma once

#include <utility>
#include <vector>

#include "firresp/design_report.h"

namespace firresp {

struct ErrorPoint {
  double f;
  int band;      // index into the band table
  double a;      // A(f)
  double error;  // E(f)
  double bound;  // largest change of E(f) the rounding of the coefficients can explain
};

using BandPoints = std::vector<std::pair<double, int>>;  // frequency, band

// The N points 0.5 k / (N - 1), k = 0..N-1, that lie inside a band, and every band edge; in
// frequency order. A point inside two bands belongs to the first.
BandPoints sample_points(const DesignReport& report, int n);

// The design's dense grid: spacing 0.5 / (density nfcns), each band laid from its lower edge by
// repeated addition with its last point moved onto the upper edge; an antisymmetric design starts
// at the spacing if the first edge is below it, and in cases 2 and 3 a last point above 0.5 minus
// the spacing is dropped.
BandPoints design_grid(const DesignReport& report, int symmetry_case, int density);

// The smallest grid density (1..64) whose grid holds every extremal frequency of the report (to
// its seven printed decimals); 0 when none does.
int infer_grid_density(const DesignReport& report, int symmetry_case);
bool grid_holds_extremals(const DesignReport& report, const BandPoints& grid);

// `deltas` is the rounding half-unit of each coefficient (empty: exact coefficients).
std::vector<ErrorPoint> weighted_error(const std::vector<double>& taps, const std::vector<double>& deltas,
                                       bool antisymmetric, const DesignReport& report, const BandPoints& at);

struct BandResult {
  double max_error = 0.0;  // largest |E| in the band
  double at = 0.0;         // where
};
std::vector<BandResult> band_results(const std::vector<ErrorPoint>& e, size_t nbands);

// The number of basis functions of the case: N/2, plus one for a symmetric odd length.
int basis_count(int length, bool antisymmetric);

struct Alternation {
  int required = 0;          // nfcns + 1
  double max_error = 0.0;    // Emax
  double tolerance = 0.0;    // a point reaches Emax when |E| >= Emax - tolerance
  int reaching = 0;          // alternating points that reach Emax within the tolerance
  double best_level = 0.0;   // L*, 0 when no r alternating points exist
  double ratio = 0.0;        // Emax / L*; infinite when L* = 0
  bool equiripple = false;   // reaching >= required
};

// The tolerance is kRelativeTolerance Emax plus twice the largest rounding bound of the points.
Alternation check_alternation(const std::vector<ErrorPoint>& e, int required);

constexpr double kRelativeTolerance = 1e-6;

}  // namespace firresp
