/*
 * Turns the dev=, ripple= and atten= words into Target values and then into band weights.
 * parse_target reads the kind and the number. resolve_targets checks each target against its band,
 * converts it to a bound in the band's units with ripple_bound or atten_bound, and sets the weight
 * 1 / bound, or a relative weight curve, in both band lists.
 */
#include "firopt/targets.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "cli/expression.h"
#include "cli/units.h"
#include "engine/elementary.h"
#include "engine/linear_phase.h"

namespace firopt {

namespace {

constexpr double kLn10 = 2.302585092994046;  // nearest double to ln 10

}  // namespace

bool looks_like_target(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
  // Examples: dev=0.01 and x= pass, while =3, 2=3 and a==b do not; only the word and the sign are
  // checked here.
  return i > 0 && i < text.size() && text[i] == '=' && (i + 1 == text.size() || text[i + 1] != '=');
}

bool parse_target(const std::string& text, Target& target) {
  const std::string::size_type eq = text.find('=');
  if (eq == std::string::npos) return false;
  const std::string key = text.substr(0, eq);
  const std::string number = text.substr(eq + 1);
  if (key == "dev") {
    target.kind = TargetKind::kDev;
  } else if (key == "ripple") {
    target.kind = TargetKind::kRipple;
  } else if (key == "atten") {
    target.kind = TargetKind::kAtten;
  } else {
    return false;
  }
  // A leading space is refused here because strtod would skip it; the whole rest must be the
  // number, finite and above 0.
  if (number.empty() || number[0] == ' ') return false;
  char* end = nullptr;
  target.given = std::strtod(number.c_str(), &end);
  return *end == '\0' && std::isfinite(target.given) && target.given > 0.0;
}

double ripple_bound(double value, double ripple_db) {
  // e / (e + 2) equals (10^(R/20) - 1) / (10^(R/20) + 1). For R = 1 dB and |V| = 1, e is about
  // 0.1220 and T about 0.0575.
  const double e = fir::math::expm1(ripple_db * kLn10 / 20.0);  // 10^(R/20) - 1
  return std::fabs(value) * (e / (e + 2.0));
}

// For A = 60 dB and a gain of 1, T is 0.001.
double atten_bound(double gain, double atten_db) { return gain * fir::math::pow(10.0, -atten_db / 20.0); }

const char* target_key(TargetKind kind) {
  switch (kind) {
    case TargetKind::kDev: return "dev";
    case TargetKind::kRipple: return "ripple";
    case TargetKind::kAtten: return "atten";
  }
  return "";
}

std::string resolve_targets(fir::FilterType type, std::vector<Target>& targets, std::vector<fir::Band>& filter_bands,
                            std::vector<fir::Band>& given, std::size_t& band) {
  // Stopbands count from the largest desired amplitude: a differentiator's is its slope times
  // the band's upper edge in cycles per sample, not the slope.
  const double gain = cli::reference_gain(type, filter_bands);
  const bool differentiator = type == fir::FilterType::kDifferentiator;
  // band is the loop index itself, so on an error it names the offending target. given and
  // filter_bands must hold at least as many bands as there are targets.
  for (band = 0; band < targets.size(); ++band) {
    Target& t = targets[band];
    const fir::Band& b = given[band];
    if (differentiator && b.value != 0.0) {
      if (t.kind != TargetKind::kDev) {
        return "a differentiator band of nonzero slope takes dev=T, a bound relative to the slope times f";
      }
      if (!fir::weighted_by_inverse_f(type, b)) {
        return "a relative bound needs a slope of at least 0.0001 (where the error is weighted by 1/f)";
      }
      t.relative = true;
    }
    const bool shaped = static_cast<bool>(b.desired_curve);
    switch (t.kind) {
      case TargetKind::kDev: t.bound = t.given; break;
      case TargetKind::kRipple:
        if (!shaped && b.value == 0.0) return "ripple=R is for a band of nonzero value; use atten=A or dev=T";
        // About a desired curve the ripple is relative to the curve's local value.
        t.relative = shaped;
        t.bound = ripple_bound(shaped ? 1.0 : b.value, t.given);
        break;
      case TargetKind::kAtten:
        if (shaped || b.value != 0.0) return "atten=A is for a band of value 0; use ripple=R or dev=T";
        t.bound = atten_bound(gain, t.given);
        break;
    }
    // The reciprocal test also refuses bounds so small that 1 / T overflows, and !(T > 0) catches
    // NaN.
    if (!(t.bound > 0.0) || !std::isfinite(1.0 / t.bound)) return "the target is too small to be represented";
    // The weight curve is cleared in both lists, so only a relative target about a curve, below,
    // sets one.
    filter_bands[band].weight_curve = nullptr;
    given[band].weight_curve = nullptr;
    if (t.relative && shaped) {
      const fir::Band& c = filter_bands[band];
      if (cli::curve_fault(c.desired_curve, c.lower, c.upper, 1.0, cli::CurveRule::kNonZero)) {
        return "ripple=R about a curve is relative to it: VALUE must stay away from 0 throughout the band";
      }
      filter_bands[band].weight_curve = cli::relative_weight(t.bound, c.desired_curve);
      filter_bands[band].weight = std::nan("");
      given[band].weight = std::nan("");
      continue;
    }
    // Worked: dev=0.01 weighs a band 100. For a differentiator slope of 2 the same target is
    // relative, weighing the band 1 / 0.02 = 50.
    const double scale = t.relative ? std::fabs(b.value) : 1.0;
    const double weight = 1.0 / (t.bound * scale);
    if (!std::isfinite(weight)) return "the target is too small to be represented";
    filter_bands[band].weight = weight;
    given[band].weight = weight;
  }
  return "";
}

}  // namespace firopt
