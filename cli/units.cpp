/*
 * Describes a band list in engineer's terms. filter_kind drops bands that ask for nothing, sorts
 * the rest by lower edge, merges neighbouring runs into a pattern of P and S letters, and names
 * the pattern. reference_gain and smallest_desired read desired curves at 1025 evenly spaced
 * points, edges included. ripple_db and attenuation_db turn an error bound into dB, and return
 * nothing where the ratio has no finite value.
 */
#include "cli/units.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/elementary.h"

namespace cli {

namespace {

// A band counts when it has a nonzero weight or a weight curve.
bool counts(const fir::Band& b) { return b.weight != 0.0 || b.weight_curve; }

// The samples a curve is read at to find its largest value over a band.
constexpr int kCurveSamples = 1024;

// g starts at 0, so the result is never negative; i = 0 reads the lower edge and i = 1024 the
// upper.
double largest_desired(const fir::Band& b) {
  double g = 0.0;
  for (int i = 0; i <= kCurveSamples; ++i) {
    const double f = b.lower + (b.upper - b.lower) * (static_cast<double>(i) / kCurveSamples);
    g = std::max(g, std::fabs(b.desired_curve(f)));
  }
  return g;
}

}  // namespace

double smallest_desired(const fir::Band& b) {
  if (!b.desired_curve) return std::fabs(b.value);
  // This starts from the first sample rather than 0, which would otherwise hold the minimum at 0.
  double g = std::fabs(b.desired_curve(b.lower));
  for (int i = 1; i <= kCurveSamples; ++i) {
    const double f = b.lower + (b.upper - b.lower) * (static_cast<double>(i) / kCurveSamples);
    g = std::min(g, std::fabs(b.desired_curve(f)));
  }
  return g;
}

BandRole band_role(fir::FilterType type, const fir::Band& band) {
  // The curve is checked before the value, so a shaped band whose value is 0 is still a passband.
  if (band.desired_curve) return BandRole::kPass;
  if (band.value == 0.0) return BandRole::kStop;
  return type == fir::FilterType::kDifferentiator ? BandRole::kSlope : BandRole::kPass;
}

std::string filter_kind(fir::FilterType type, const std::vector<fir::Band>& bands) {
  if (type == fir::FilterType::kDifferentiator) return "differentiator";
  if (type == fir::FilterType::kHilbert) return "Hilbert transformer";
  // Runs in frequency order: neighbouring stopbands, and neighbouring passbands of one gain, count as one.
  std::vector<fir::Band> sorted;
  for (const fir::Band& b : bands) {
    if (counts(b)) sorted.push_back(b);
  }
  // A stable sort keeps bands with equal lower edges in their given order.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const fir::Band& a, const fir::Band& b) { return a.lower < b.lower; });
  std::string pattern;
  std::vector<double> gains;
  for (const fir::Band& b : sorted) {
    const char c = band_role(type, b) == BandRole::kStop ? 'S' : 'P';
    // A shaped passband has no one gain: it equals no other.
    const double gain = b.desired_curve ? std::nan("") : std::fabs(b.value);
    // For example, pass 1, pass 1, stop, stop gives "PS", a lowpass. Pass 1, pass 0.5, stop gives
    // "PPS", which is multiband.
    if (!pattern.empty() && pattern.back() == c && (c == 'S' || gains.back() == gain)) continue;
    pattern += c;
    if (c == 'P') gains.push_back(gain);
  }
  if (pattern == "PS") return "lowpass";
  if (pattern == "SP") return "highpass";
  // No counted bands leaves the pattern empty, which falls through to "multiband".
  if (pattern == "SPS" || pattern == "P") return "bandpass";
  // "PSP" pushed exactly two gains, so both indexes exist; a shaped passband's NaN makes the test
  // false.
  if (pattern == "PSP" && gains[0] == gains[1]) return "bandstop";
  return "multiband";
}

std::string filter_title(fir::FilterType type, const std::vector<fir::Band>& bands) {
  std::string t = filter_kind(type, bands);
  // Only the bandpass type gets " filter"; the other two kinds are already full titles.
  if (type == fir::FilterType::kBandpass) t += " filter";
  t[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
  return t;
}

double reference_gain(fir::FilterType type, const std::vector<fir::Band>& bands) {
  double g = 0.0;
  for (const fir::Band& b : bands) {
    // For a differentiator, slope 1 on a band ending at 0.5 gives 0.5.
    double v = type == fir::FilterType::kDifferentiator ? std::fabs(b.value) * b.upper : std::fabs(b.value);
    if (b.desired_curve) v = largest_desired(b);
    g = std::max(g, v);
  }
  return g > 0.0 ? g : 1.0;
}

std::optional<double> ripple_db(double value, double error) {
  const double v = std::fabs(value);
  // The negated comparison also rejects a NaN error. For v = 1 and e = 0.1 it gives 20 log10(1.1 /
  // 0.9), about 1.74 dB.
  if (!(error < v)) return std::nullopt;
  // log1p keeps a small ripple exact: (v + e) / (v - e) = 1 + 2e / (v - e).
  return 20.0 * fir::math::log1p(2.0 * error / (v - error)) / fir::math::log(10.0);
}

std::optional<double> attenuation_db(double gain, double error) {
  // Negated tests reject NaN as well; gain 1 with error 0.001 gives 60 dB.
  if (!(error > 0.0) || !(gain > 0.0)) return std::nullopt;
  return 20.0 * fir::math::log10(gain / error);
}

}  // namespace cli
