#include "cli/units.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace cli {

namespace {

bool counts(const fir::Band& b) { return b.weight != 0.0; }

}  // namespace

BandRole band_role(fir::FilterType type, const fir::Band& band) {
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
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const fir::Band& a, const fir::Band& b) { return a.lower < b.lower; });
  std::string pattern;
  std::vector<double> gains;
  for (const fir::Band& b : sorted) {
    const char c = b.value == 0.0 ? 'S' : 'P';
    if (!pattern.empty() && pattern.back() == c && (c == 'S' || gains.back() == std::fabs(b.value))) continue;
    pattern += c;
    if (c == 'P') gains.push_back(std::fabs(b.value));
  }
  if (pattern == "PS") return "lowpass";
  if (pattern == "SP") return "highpass";
  if (pattern == "SPS" || pattern == "P") return "bandpass";
  if (pattern == "PSP" && gains[0] == gains[1]) return "bandstop";
  return "multiband";
}

std::string filter_title(fir::FilterType type, const std::vector<fir::Band>& bands) {
  std::string t = filter_kind(type, bands);
  if (type == fir::FilterType::kBandpass) t += " filter";
  t[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
  return t;
}

double reference_gain(fir::FilterType type, const std::vector<fir::Band>& bands) {
  double g = 0.0;
  for (const fir::Band& b : bands) {
    const double v = type == fir::FilterType::kDifferentiator ? std::fabs(b.value) * b.upper : std::fabs(b.value);
    g = std::max(g, v);
  }
  return g > 0.0 ? g : 1.0;
}

std::optional<double> ripple_db(double value, double error) {
  const double v = std::fabs(value);
  if (!(error < v)) return std::nullopt;
  // log1p keeps a small ripple exact: (v + e) / (v - e) = 1 + 2e / (v - e).
  return 20.0 * std::log1p(2.0 * error / (v - error)) / std::log(10.0);
}

std::optional<double> attenuation_db(double gain, double error) {
  if (!(error > 0.0) || !(gain > 0.0)) return std::nullopt;
  return 20.0 * std::log10(gain / error);
}

}  // namespace cli
