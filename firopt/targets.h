// Targets in place of weights: the largest error each band may have.
//
//   dev=T     T itself, in the band's units (a differentiator band of slope s != 0: relative,
//             |A(f) - s f| <= T |s| f)
//   ripple=R  peak to peak in dB about a nonzero VALUE: the gain stays within
//             |V| (1 - T) .. |V| (1 + T) with (1 + T) / (1 - T) = 10^(R/20), so
//             T = |V| (10^(R/20) - 1) / (10^(R/20) + 1), formed with expm1 to keep small R exact
//   atten=A   dB below G for a band of VALUE 0: T = G 10^(-A/20), G the largest |VALUE| of the
//             bands (1 when all are 0); a differentiator's largest desired amplitude, its
//             largest |slope| x upper edge (cycles per sample)
// A band with target T is weighted 1 / T (1 / (T |s|) for a relative bound): the engine's
// weighted error is then the error in units of the target, and the design meets every target
// exactly when that error is at most 1 everywhere.
#pragma once

#include <string>
#include <vector>

#include "engine/requirements.h"

namespace firopt {

enum class TargetKind { kDev, kRipple, kAtten };

struct Target {
  TargetKind kind = TargetKind::kDev;
  double given = 0.0;     // the number typed: T, R or A
  double bound = 0.0;     // T: the largest error allowed, in the band's units
  bool relative = false;  // T is relative to |s| f (a differentiator's slope) or to |D(f)| (a desired curve)
};

// "dev=T", "ripple=R" or "atten=A" with a finite number above 0; false for anything else.
bool parse_target(const std::string& text, Target& target);
bool looks_like_target(const std::string& text);  // has the form WORD=... (not WORD==)

double ripple_bound(double value, double ripple_db);
double atten_bound(double gain, double atten_db);

// The bound of every target and the weight of every band (the requirements' bands and the given ones
// alike). Returns an empty string, or the rule a band breaks, with its index in `band`.
std::string resolve_targets(fir::FilterType type, std::vector<Target>& targets, std::vector<fir::Band>& filter_bands,
                            std::vector<fir::Band>& given, std::size_t& band);

const char* target_key(TargetKind kind);  // "dev", "ripple", "atten"

}  // namespace firopt
