// --taps auto: the shortest length whose filter meets every target.
//
// Within one parity the best error can only fall as the length grows by 2 (the shorter filter,
// padded with a zero at each end, is a candidate of the longer one), so each parity the type
// and bands allow is searched by bisection: from the estimate, steps of doubling size down (or
// up) until a length that misses lies below one that meets, then halving between them. A
// parity is ruled out where a band asks for a nonzero value at a frequency its symmetry makes
// zero. The answer N is the shorter of the parities' answers, with N - 1 and N - 2 (where
// allowed) designed and seen to miss.
//
// With --quantize the answer must meet on the quantized filter. Its errors are not monotone in
// the length, so from the floating-point answer the search steps up one allowed length at a
// time; as the rounding noise grows with the length while the floating-point margin soon stops
// mattering, it gives up beyond twice the floating-point answer, or 32 lengths past it when that
// is further (quantized_reach).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "firopt/candidate.h"
#include "firopt/request.h"

namespace firopt {

// The longest length the quantized step-up tries from the floating-point answer.
int quantized_reach(int answer, int max_taps);

// Whether lengths of this parity (taps % 2) can meet the bands at all.
bool parity_allowed(const fir::Requirements& req, int parity);

// N = (-20 log10(sqrt(dp ds)) - 13) / (14.6 Df) + 1, rounded up and held within the lengths
// accepted: Df the narrowest gap between bands (a single band: its distance to 0 or 0.5,
// whichever is smaller, among those above 0), dp and ds the two smallest targets (dp = ds for one
// band). Empty where no gap exists.
std::optional<int> estimate_taps(const Request& request);

struct SearchStep {
  int taps;
  bool meets;  // the floating-point filter
  std::optional<bool> meets_quantized;
};

struct Search {
  std::optional<int> estimated;
  std::map<int, Candidate> designed;  // every length designed
  std::vector<SearchStep> steps;      // in the order designed
  std::optional<int> answer;          // the shortest meeting in floating point
  std::optional<int> other_parity;    // the other parity's shortest
  std::optional<int> quantized;       // with --quantize: the shortest found whose quantized filter meets
  bool quantizing = false;            // --quantize: the quantized filter decides
  bool overflow = false;              // with --quantize: a coefficient beyond 32 bits stopped it
  int overflow_taps = 0;
  // The length to write (the answer, or its quantized successor), when one was found.
  std::optional<int> chosen() const;
  // The design closest to meeting, for the message when none does.
  const Candidate* best(const Request& request) const;
};

Search search_taps(const Request& request, Designer& designer, const std::function<void(const SearchStep&)>& progress);

}  // namespace firopt
