// What a design returns: the outcome (designed, or the refusal as a value), how the exchange
// ended, and views of the filter in the caller's workspace; and the observer of its progress.
#pragma once

#include "engine/linear_phase.h"

namespace fir {

// What came of a design. Every outcome but kDesigned is a refusal: nothing was designed.
enum class Outcome {
  kDesigned,
  kInvalidRequirements,   // fewer than 3 taps, no band, a grid density below 1, a bad curve
  kDoesNotFit,            // more taps than the workspace holds
  kGridOverCapacity,      // the dense grid needs more points than the workspace holds
  kDifferentiatorAtZero,  // a differentiator band with a real slope at f = 0
  kTooFewGridPoints,      // no more grid points than cosine terms
  kNotFinite,             // the exchange ran, but the deviation or a coefficient is not finite
};

// How the exchange ended.
enum class Stop {
  kConverged,      // the extremal set no longer changed
  kDeviationFell,  // the deviation fell from one pass to the next: rounding took over
  kPassLimit,      // 25 passes without convergence
  kFloor,          // the optimum lies below double rounding: the filter is as good as its rounding allows
};

// A read-only view of numbers kept in the workspace.
template <typename T>
struct View {
  const T* data = nullptr;
  int size = 0;
  const T& operator[](int i) const { return data[i]; }
  const T* begin() const { return data; }
  const T* end() const { return data + size; }
};

// The result of a design. The views point into the workspace: they stay valid until the
// workspace designs again or goes away.
struct Result {
  Outcome outcome = Outcome::kInvalidRequirements;
  Stop stop = Stop::kConverged;  // with kDesigned and kNotFinite
  int passes = 0;                // passes of the exchange
  int ngrid = 0;                 // points of the dense grid
  int nfcns = 0;                 // cosine terms; the extremal set has nfcns + 1 points
  FilterCase symmetry;
  double dev = 0.0;                   // the deviation (weighted error at the extremal frequencies)
  int grid_capacity = 0;              // grid points the workspace holds (the bound of kGridOverCapacity)
  View<double> half;                  // h[1..nfcns], index from 1 (element 0 unused)
  View<double> taps;                  // the whole impulse response, taps[0..N-1]
  View<double> extremal_frequencies;  // nfcns + 1 frequencies, ascending
  // The filter's own largest weighted error on the grid, from its coefficients, and whether it
  // exceeds the deviation by more than rounding explains (the deviation then understates it).
  double accuracy_error = 0.0;
  bool inaccurate = false;
  // Refined designs: the scale of double rounding in the filter's weighted error (its taps
  // rounded to double move it by at most this).
  double rounding = 0.0;
  double level = 0.0;  // refined designs: the level the exchange reached (dev is the filter's own where they differ)

  bool designed() const { return outcome == Outcome::kDesigned; }
};

// Told of the exchange's progress; the default does nothing.
class Progress {
 public:
  virtual ~Progress() = default;
  virtual void exchange_started() {}                           // the grid is laid, the first pass begins
  virtual void pass(int /*number*/) {}                         // pass number (from 1) begins
  virtual void level(int /*number*/, double /*deviation*/) {}  // the level that pass reached (refined designs)
};

}  // namespace fir
