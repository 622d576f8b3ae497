// The weighted error of a filter against a band table, and the judgement of how close the
// filter is to the equiripple (minimax) optimum of its length.
//
// In band b, with A(f) the zero-phase amplitude, the desired value D(f) and the weight W(f) are the
// engine's (fir::band_target): D = value_b (differentiator: slope_b f), W = weight_b
// (differentiator with a real slope, fir::weighted_by_inverse_f: weight_b / f), or a shaped
// band's curves D(f) and W(f);
// the weighted error is E(f) = W(f) (A(f) - D(f)). At f = 0 such a differentiator's error is
// taken in the limit, weight_b (A'(0) - slope_b). A band of weight 0 asks for nothing (the
// report prints its deviation as inf) and is left out of the judgement.
//
// The design is a minimax approximation on its dense grid, so that is where an optimal design
// is equiripple: the grid is laid again here from the band table, the length and the density,
// as the design lays it. Between grid points the error may rise a little above the grid level;
// the evaluation points show by how much.
//
// Alternation (de la Vallee Poussin): if E takes alternating signs at r = nfcns + 1 points with
// |E| >= L there, no filter of this length and symmetry has a largest weighted error below L on
// those points. With L* the largest such level and Emax the largest |E|, the optimum E* obeys
// L* <= E* <= Emax.
//
// Rounded coefficients. A coefficient written with its last digit at unit u stands for any value
// within u / 2 of it; over that box of filters E(f) moves by at most B(f) (rounding_bound). If
// the box held the optimum h*, with error +-E* alternating at r grid points, then
//   U = max (|E| - B) <= E*    and    E* <= Lb, the best alternating level of |E| + B
// (a point whose |E| <= B may take either sign). So U > Lb proves that no filter the digits can
// stand for is the optimum: not equiripple. Otherwise the filter as written is judged by itself:
// Emax <= (1 + kDecisive) L* puts its largest error within kDecisive of the optimum, optimal;
// beyond that its digits are too coarse to tell a worse design from a rounded optimum: undecided.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/units.h"
#include "engine/linear_phase.h"
#include "firresp/design_report.h"
#include "firresp/input_error.h"

namespace firresp {

enum class Verdict { kNone, kOptimal, kExact, kNotEquiripple, kUndecided, kConflictingBands, kNotMinimax };
const char* verdict_name(Verdict v);  // "optimal", "exact", "not-equiripple", ...

// A filter as analysed: the whole impulse response and the rounding half-unit of each value.
struct Filter {
  std::vector<double> taps;
  std::vector<double> half_units;
  bool antisymmetric = false;
};

using BandPoints = std::vector<std::pair<double, int>>;  // frequency, band

// The design's dense grid at `density`, laid by the engine itself (fir::build_grid), each point
// with its band. Empty when the grid needs more than `max_points` points in the engine's workspace
// (firdesign, with room for 1056, refuses such a grid).
BandPoints design_grid(const DesignReport& report, const fir::FilterCase& fc, int density,
                       size_t max_points = kMaxGridPoints);

// The smallest grid density (1..64) whose grid holds every extremal frequency of the report (to
// its seven printed decimals); 0 when none does.
int infer_grid_density(const DesignReport& report, const fir::FilterCase& fc);
bool grid_holds_extremals(const DesignReport& report, const BandPoints& grid);

// Desired value, weight and weighted error of band b at f for an amplitude a.
struct BandValue {
  double desired, weight, error, weighted;
};
BandValue band_value(const Filter& h, const DesignReport& report, size_t b, double f, double a);

// Largest change of W(f) A(f) in band b that the rounding of the coefficients can explain; `sum`
// is rounding_sums(h.half_units, ...) at f.
double rounding_bound(const Filter& h, const DesignReport& report, size_t b, double f, double sum);
double rounding_bound(const Filter& h, const DesignReport& report, size_t b, double f);

struct Alternation {
  int required = 0;          // nfcns + 1
  size_t points = 0;         // grid points judged (bands of weight 0 left out)
  double max_error = 0.0;    // Emax
  double best_level = 0.0;   // L*, 0 when no r alternating points exist
  double ratio = 0.0;        // Emax / L*; infinite when L* = 0
  int reaching = 0;          // alternating points reaching Emax within the rounding and tolerance
  double rounding = 0.0;     // largest B on the grid
  double upper = 0.0;        // U = max (|E| - B)
  double level_bound = 0.0;  // Lb
};

struct Conflict {
  size_t first = 0, second = 0;     // band indices
  double lower = 0.0, upper = 0.0;  // the overlap
  double floor = 0.0;               // no filter has a weighted error below this there
};
// The first `most` conflicting pairs, in the order of the bands.
std::vector<Conflict> band_conflicts(const DesignReport& report, size_t most = static_cast<size_t>(-1));

struct BandFigures {
  double grid_weighted = 0.0;  // largest |E| on the design grid
  double weighted = 0.0;       // largest |E| on the evaluation points, peaks refined
  double error = 0.0;          // largest |A - D| on the evaluation points, peaks refined
  double at = 0.0;             // where the largest |E| is
};

struct Judgement {
  Verdict verdict = Verdict::kNone;
  Alternation alternation;
  std::vector<BandFigures> bands;
  double between = 0.0;             // largest |E| over the evaluation points of the judged bands
  std::vector<Conflict> conflicts;  // the first conflicting pair, if any
};

// `points`: the evaluation frequencies (sorted, holding every grid point) and `amp` the filter's
// amplitude at each; refined peaks are added to both. Every amplitude is evaluated once.
Judgement judge(const Filter& h, const DesignReport& report, const BandPoints& grid, int nfcns,
                std::vector<double>& points, std::vector<double>& amp);

// The evaluation frequencies: n points 0.5 k / (n - 1), every band edge and the grid's points.
std::vector<double> evaluation_points(int n, const DesignReport* report, const BandPoints& grid);

// The first band holding f, or -1; bands_of for every point of a sorted list at once.
int band_of(const DesignReport& report, double f);
std::vector<int> bands_of(const DesignReport& report, const std::vector<double>& f);

// A band's error in dB as firopt states it (cli/units.h): a passband's ripple peak to peak about
// its value (about a desired curve: where the curve is smallest, or about 1 for a relative target,
// whose `error` is relative); a stopband's attenuation below the largest desired amplitude. A
// differentiator's band of nonzero slope has none.
struct BandDb {
  cli::BandRole role;
  std::optional<double> db;
};
// `gain` is stopband_gain(report), formed once for all the bands (a report may hold thousands).
BandDb band_db(const DesignReport& report, size_t b, double error, double gain);
// The gain a stopband's attenuation counts from: the largest desired amplitude of the bands.
double stopband_gain(const DesignReport& report);
// The error a band's figures in dB are of: its largest |A - D|, or for a relative target its
// largest |A - D| / |D|, the weighted error times T.
double stated_error(const ReportBand& band, const BandFigures& figures);

constexpr double kRelativeTolerance = 1e-5;  // the exchange's own end margin: a converged design
                                             // may exceed its level by that much at a band end
constexpr double kDecisive = 0.01;           // margin to the optimum that still counts as optimal

}  // namespace firresp
