// Designs at any length, to the true optimum.
//
// The console's exchange works on the points of a dense grid: its optimum is the optimum on that
// grid, and between grid points the error exceeds the printed deviation by 0.5 to 3 %. Here the
// extremal set is made of frequencies: every local maximum of the weighted error found on the
// grid is refined between its neighbours, and the exchange runs on the refined points, so that
// at convergence the reported deviation is the largest weighted error over the bands themselves.
// Products of many abscissa differences are kept in range by carrying their binary exponents
// apart, and the differences themselves are formed from sines of the half angles, which keeps
// their relative accuracy where the abscissae crowd near f = 0 and f = 0.5.
#pragma once

#include <vector>

#include "engine/double_double.h"
#include "engine/linear_phase.h"
#include "engine/requirements.h"
#include "engine/result.h"

namespace fir {

struct RefinedOptions {
  int max_passes = 200;  // long designs need many more passes than the console's 25
  int threads = 1;       // the evaluations of a pass shared among this many threads
};

// One point of the approximation problem: a frequency, with the desired value and the weight
// folded by the symmetry factor, and sin(pi f), cos(pi f) for accurate abscissa differences.
// T is the arithmetic of the exchange: double, or long double where the optimum lies too close
// to double rounding for the levels to be resolved in double.
template <typename T>
struct BasicPoint {
  double f = 0.0;
  T des = 0.0;
  T wt = 0.0;
  T s = 0.0;
  T c = 0.0;
};
using RefinedPoint = BasicPoint<double>;

// Values at the extremal set to more than the working precision: y = hi + lo, |lo| at most half
// an ulp of hi.
template <typename T>
struct SetValues {
  std::vector<T> hi, lo;
  void assign(std::size_t k, long double v) {
    hi[k] = static_cast<T>(v);
    lo[k] = static_cast<T>(v - hi[k]);
  }
  void assign(std::size_t k, DoubleDouble v) {
    hi[k] = static_cast<T>(v.hi);
    lo[k] = static_cast<T>(v.lo);
  }
  void resize(std::size_t n) {
    hi.resize(n);
    lo.resize(n);
  }
};

// The arrays of a refined design. They grow to the design's size; a workspace can be reused.
template <typename T>
class BasicRefinedWorkspace {
 public:
  std::vector<BasicPoint<T>> grid;  // the dense grid, interval after interval
  std::vector<int> interval_start;  // grid index of each interval's first point, then ngrid
  std::vector<double> error;        // weighted error on the grid in the current pass
  std::vector<BasicPoint<T>> ref;   // the extremal set
  std::vector<int> ref_interval;    // the interval of each point of the set
  std::vector<T> weight;            // barycentric weights of the set, scaled by 2^-dropped
  int dropped = 0;
  SetValues<T> y;  // the trial approximation at the set
  struct Extremum {
    double f, e;
    int interval;
  };
  std::vector<Extremum> extrema;  // local maxima of |error| found in the current pass
  std::vector<Extremum> chosen;   // the new extremal set
  std::vector<double> h;          // half impulse response, from index 1
  std::vector<double> taps;       // the whole impulse response
  std::vector<double> extremal;   // final extremal frequencies
  long long evaluations = 0;      // weighted-error evaluations of the last design (all levels)
};
using RefinedWorkspace = BasicRefinedWorkspace<double>;

// The design of `req` (the requirements) with the refined exchange. Passes are counted in Result::passes; the
// deviation is the largest weighted error found over the bands (between grid points too).
// Bands of weight 0 are left out of the problem; where the symmetry forces the amplitude to
// zero (f = 0 for antisymmetric filters, f = 0.5 in cases 2 and 3) the bands stop one grid
// step short, except that a differentiator band with a real slope keeps f = 0, where its
// weighted error has a finite limit.
Result design_refined(const Requirements& req, RefinedWorkspace& ws, Progress* progress = nullptr,
                      const RefinedOptions& options = RefinedOptions());

}  // namespace fir
