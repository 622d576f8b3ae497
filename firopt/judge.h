// The largest error of a filter in each band, from its own coefficients: what decides whether a
// filter meets its targets (never the exchange's deviation alone).
//
// The amplitude is the engine's (engine/amplitude.h), summed in double: the tests hold it within
// 1e-13 of a long-double evaluation on designs of a few hundred taps, many orders below any target.
//
// Each band is sampled from edge to edge, both edges included, at a spacing of a kJudgeFactor-th
// of the design grid's step; every local maximum of the error among the samples is then refined
// between its neighbouring samples by golden-section search, since a sampled peak reads low
// where ripples crowd. Cost: about kJudgeFactor x density x nfcns points, plus the refinements,
// each an O(nfcns) sum.
//
// Errors: |A(f) - VALUE| (a differentiator: |A(f) - s f|; a desired curve: |A(f) - D(f)|); for a
// relative bound |A(f) - s f| / (|s| f), with its limit |A'(0) - s| / |s| at f = 0, or
// |A(f) - D(f)| / |D(f)|. Where the symmetry forces
// A = 0 the error is the desired value itself: a band asking for more there cannot be met.
#pragma once

#include <vector>

#include "engine/amplitude.h"
#include "engine/requirements.h"

namespace firopt {

constexpr int kJudgeFactor = 8;  // judging samples per design grid step

using Amplitude = fir::Amplitude<double>;

// The largest error in each band of `req` (its taps, type, grid density and bands, in cycles
// per sample) of the filter `taps`; relative[i] marks a band whose error is relative.
std::vector<double> band_errors(const fir::Requirements& req, const std::vector<bool>& relative,
                                const std::vector<double>& taps);

}  // namespace firopt
