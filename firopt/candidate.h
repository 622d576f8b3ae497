// One design at one length, copied out of the engine's workspace and judged against the
// targets: the search designs many lengths and keeps them all.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/design.h"
#include "engine/refined.h"
#include "firopt/quantize.h"
#include "firopt/request.h"

namespace firopt {

struct Candidate {
  fir::Requirements req;  // the request's, at this length
  bool designed = false;  // false: the engine refused (refusal says why)
  std::string refusal;
  fir::Stop stop = fir::Stop::kConverged;
  bool inaccurate = false;
  double accuracy_error = 0.0;
  double level = 0.0;     // the exchange's level (dev is the filter's own error where they differ)
  double rounding = 0.0;  // the scale of double rounding in the filter's weighted error
  double dev = 0.0;
  int passes = 0;
  std::vector<double> taps, extremal;

  // With targets: the largest error per band of the filter as designed, and whether it meets
  // every target: the filter is what ships, converged or not.
  std::vector<double> achieved;
  bool meets = false;

  // With --quantize: the integers, and the same for the quantized filter.
  std::optional<Quantized> quantized;
  std::vector<double> achieved_quantized;
  bool meets_quantized = false;

  // The filter that is judged and written: quantized with --quantize.
  const std::vector<double>& judged_achieved() const { return quantized ? achieved_quantized : achieved; }
  bool judged_meets() const { return quantized ? meets_quantized : meets; }
  // The largest ratio of error to target over the bands: at most 1 when every target is met.
  double worst_ratio(const Request& request, bool of_quantized) const;
};

// Told of each design a Designer begins, its length, then of its exchange's progress (the
// page shows both while a design runs). Only told: what is designed is the same without it.
class DesignWatch : public fir::Progress {
 public:
  virtual void length(int /*taps*/) {}
};

// The engine of the request (refined, or the console's with --classic), reused from length to
// length.
class Designer {
 public:
  Designer(const Request& request, int threads) : request_(request) {
    options_.exchange = request.classic ? fir::Exchange::kClassic : fir::Exchange::kRefined;
    options_.refined.threads = threads;
    workspace_.sized_to_each = true;  // the console's numerics with room for exactly each design
  }
  // `progress`: told of this design's exchange; the watch's when null.
  Candidate design(int taps, fir::Progress* progress = nullptr);
  // Told of every design from now on (null: none).
  void watch(DesignWatch* watch) { watch_ = watch; }

 private:
  const Request& request_;
  fir::DesignWorkspace workspace_;
  fir::DesignOptions options_;
  DesignWatch* watch_ = nullptr;
};

// Whether every error is within its target.
bool within(const std::vector<double>& achieved, const std::vector<Target>& targets);

}  // namespace firopt
