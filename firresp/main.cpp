// firresp: the frequency response of a design that firdesign or firopt wrote, checked against its bands.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/number_text.h"
#include "cli/units.h"
#include "firopt/request.h"
#include "firresp/band_check.h"
#include "firresp/coeff_file.h"
#include "firresp/command_line.h"
#include "firresp/design_json.h"
#include "firresp/design_points.h"
#include "firresp/design_report.h"
#include "firresp/input_error.h"
#include "firresp/json_report.h"
#include "firresp/response.h"
#include "firresp/svg_plot.h"
#include "output/file_replacement.h"

namespace {

using namespace firresp;

// printf into a growing string: the whole text is written at the end, after every check.
void put(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// vsnprintf returns the length the whole text would need. When that is more than the 1024-byte
// buffer holds, only the 1023 characters in the buffer are appended. A result of zero or less
// appends nothing.
void put(std::string& out, const char* format, ...) {
  char buf[1024];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  if (n > 0) out.append(buf, static_cast<size_t>(n) < sizeof buf ? static_cast<size_t>(n) : sizeof buf - 1);
}

// A figure in fixed notation while it fits a table column, in scientific notation beyond.
std::string figure(double v, int decimals) {
  char buf[64];
  // Non-finite values take the fixed branch, so infinity prints as the C library writes it. At 1e6
  // and beyond, scientific notation with at most six decimals keeps the column narrow:
  // figure(2.5e7, 10) gives 2.500000e+07.
  if (std::fabs(v) < 1e6 || !std::isfinite(v)) {
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  } else {
    std::snprintf(buf, sizeof buf, "%.*e", decimals > 6 ? 6 : decimals, v);
  }
  return buf;
}

std::string g(double v, int digits = 6) { return cli::g_text(v, digits); }

// A ratio to 1 with five significant digits, or as many more as it takes for the printed value
// to differ from 1 when the ratio does (1.0000122, not 1).
std::string ratio_text(double r) {
  // Each pass adds one significant digit until the text stops reading "1". An exact 1 returns on
  // the first pass, and 17 digits is the last resort.
  for (int digits = 5; digits < 17; ++digits) {
    std::string t = g(r, digits);
    if (r == 1.0 || t != "1") return t;
  }
  return g(r, 17);
}

std::string db_text(double a) {
  // A level at or below kDecibelFloor is named -inf instead of being given as a large negative
  // figure.
  const double db = decibels(a);
  return db <= kDecibelFloor ? std::string("-inf dB") : g(db, 6) + " dB";
}

// Two paths that name one file, however spelled (relative, absolute, through links).
bool same_file(const std::string& a, const std::string& b) {
  // Equal device and inode numbers mean one file. If either path cannot be stat'ed, such as an
  // output not yet created, the answer is false.
  struct stat sa, sb;
  return !a.empty() && !b.empty() && stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

void refuse_overwriting(const std::string& out, const Options& o) {
  if (out.empty()) return;
  // The impulse path is compared only without a design, since with --design it is not read.
  if (o.design.empty() && same_file(out, o.impulse)) {
    throw InputError(out, "is the impulse file " + o.impulse + ": refused, an input is never overwritten");
  }
  if (same_file(out, o.report)) {
    throw InputError(out, "is the report " + o.report + ": refused, an input is never overwritten");
  }
  if (same_file(out, o.design)) {
    throw InputError(out, "is the design " + o.design + ": refused, an input is never overwritten");
  }
}

// The impulse file; a firopt design given in its place is named as such.
std::string read_coefficient_text(const std::string& path) {
  std::string text = read_whole_file(path);
  // The first non-blank character decides: a '{' means a JSON document, which is refused with a
  // hint at --design instead of a parse error about numbers.
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first != std::string::npos && text[first] == '{') {
    throw InputError(path, "holds JSON, not coefficients: give a design from firopt with --design FILE");
  }
  return text;
}
CoeffFile read_impulse_file(const std::string& path) { return parse_coeff_file(read_coefficient_text(path), path); }

// Bands given with --band, checked by firopt's own rules (a bad one is bad usage, status 2). The
// length plays no part in those rules: the list's own is set when it is read.
std::optional<firopt::Request> given_bands(const Options& o, std::string& problem) {
  // The bands, type, grid, sampling rate and quantization pass through as firresp received them.
  // check_request leaves its message in problem, and main treats an empty request as bad usage and
  // prints that message.
  firopt::CommandLine line;
  line.taps = std::to_string(firopt::kMinTaps);
  line.type = o.type;
  line.grid = o.grid;
  line.fs = o.fs;
  line.quantize = o.quantize;
  line.bands = o.bands;
  firopt::Checked c = firopt::check_request(line);
  problem = c.message;
  return std::move(c.request);
}

// The band table of a coefficient list judged against bands from the command line. A band's
// deviation is its target where it has one (the ratio column then reads error / target), and
// unknown otherwise.
DesignReport report_of(const firopt::Request& q, const CoeffFile& list) {
  // Built from the checked request: the engine's type is mapped to the report's, differentiators
  // and Hilbert transformers are antisymmetric, and everything else is a symmetric bandpass.
  DesignReport rep;
  rep.length = static_cast<int>(list.taps.size());
  rep.type = q.req.type == fir::FilterType::kDifferentiator ? FilterType::kDifferentiator
             : q.req.type == fir::FilterType::kHilbert      ? FilterType::kHilbert
                                                            : FilterType::kBandpass;
  rep.antisymmetric = rep.type != FilterType::kBandpass;
  rep.grid_density = q.req.grid_density;
  for (size_t b = 0; b < q.req.bands.size(); ++b) {
    const fir::Band& e = q.req.bands[b];
    ReportBand band;
    band.lower = e.lower;
    band.upper = e.upper;
    band.value = e.value;
    band.weight = e.weight;
    // An infinite deviation, for a band without a target, is what print_bands shows as "-".
    band.deviation = q.targets.empty() ? HUGE_VAL : q.targets[b].bound;
    band.deviation_decimals = 8;
    band.desired_curve = e.desired_curve;
    band.weight_curve = e.weight_curve;
    band.value_text = q.texts[b].value;
    band.weight_text = q.texts[b].weight;
    // A ripple target about a curve is relative to it (weighted 1 / (T |D(f)|), as firopt weighs it).
    if (e.desired_curve && !q.targets.empty() && q.targets[b].relative) band.relative_target = q.targets[b].bound;
    // With targets each band is weighted by its target, so a weight curve is held to a weighted
    // error of 1; without targets its level stays unknown.
    if (e.weight_curve) band.level = q.targets.empty() ? HUGE_VAL : 1.0;
    rep.bands.push_back(band);
  }
  rep.taps = list.taps;
  rep.tap_half_units = list.half_units;
  return rep;
}

// File and report agree when, for every coefficient, the file's value +-0.5e-6 (its six
// decimals, however few it writes) and the report's value +- half a unit of its last printed
// digit overlap.
constexpr double kFileHalfUnit = 0.5e-6;

void check_agreement(const CoeffFile& file, const DesignReport& rep, const Options& o) {
  // Lengths are compared first, so the loop below can index both tap vectors by the file's count.
  if (static_cast<int>(file.taps.size()) != rep.length) {
    throw InputError(o.impulse, "does not match report " + o.report + ": the file holds " +
                                    std::to_string(file.taps.size()) + " coefficients, the report a length of " +
                                    std::to_string(rep.length));
  }
  for (size_t j = 0; j < file.taps.size(); ++j) {
    const double x = file.taps[j], y = rep.taps[j];
    // The last term covers the conversion of both decimals to binary.
    const double tol = kFileHalfUnit + rep.tap_half_units[j] + 1e-15 * (std::fabs(x) + std::fabs(y));
    // Written as a negated <=, so a NaN difference also fails.
    if (!(std::fabs(x - y) <= tol)) {
      char buf[300];
      std::snprintf(buf, sizeof buf,
                    "coefficient %zu is %.*f in the file and %.10g in the report (they differ by %.3g, more than "
                    "the %.3g that six decimals and the report's last digit allow)",
                    j + 1, file.decimals[j] > 17 ? 17 : file.decimals[j], x, y, std::fabs(x - y), tol);
      throw InputError(o.impulse, "does not match report " + o.report + ": " + buf);
    }
  }
}

std::string passes_text(const DesignReport& r) {
  // Without a progress line, only the failure message is reported, if it was printed. A count of
  // 25 or more is read as the exchange's limit.
  if (r.passes == 0) return r.failure_to_converge ? "FAILURE TO CONVERGE" : "progress line not in the report";
  const std::string n = std::to_string(r.passes) + (r.passes == 1 ? " pass" : " passes");
  if (r.failure_to_converge) return "FAILURE TO CONVERGE reported after " + n;
  if (r.passes >= 25) return n + ", the limit of the exchange: it may not have converged";
  return n + ", converged";
}

// How the file writes its numbers, for the text: "six decimals", "2 to 6 decimals".
std::string file_digits(const CoeffFile& file) {
  // Reads the first entry, so the file must hold at least one coefficient. Equal bounds give a
  // single count, and six is written in words.
  int lo = file.decimals[0], hi = file.decimals[0];
  for (int d : file.decimals) lo = std::min(lo, d), hi = std::max(hi, d);
  if (lo == hi) return lo == 6 ? "six decimals" : std::to_string(lo) + " decimals";
  return std::to_string(lo) + " to " + std::to_string(hi) + " decimals";
}

std::string verdict_text(const Judgement& j, const DesignReport& rep) {
  const Alternation& al = j.alternation;
  switch (j.verdict) {
    case Verdict::kOptimal: return "equiripple, optimal for this length and these bands";
    case Verdict::kExact: return "exact: the weighted error is zero in every band";
    case Verdict::kNotMinimax:
      // The first band with a negative weight is named; if none has one, control falls through to
      // the final "none".
      for (size_t b = 0; b < rep.bands.size(); ++b) {
        if (rep.bands[b].weight < 0.0) {
          return "not a minimax problem: band " + std::to_string(b + 1) + " has the negative weight " +
                 g(rep.bands[b].weight) + ", so no filter is optimal";
        }
      }
      break;
    case Verdict::kConflictingBands: {
      // Only the first conflict is described; c.first and c.second are zero-based band indices,
      // printed from 1.
      const Conflict& c = j.conflicts[0];
      return "conflicting bands: bands " + std::to_string(c.first + 1) + " and " + std::to_string(c.second + 1) +
             " share " + (c.lower == c.upper ? "the frequency " + g(c.lower) : g(c.lower) + " to " + g(c.upper)) +
             " and ask for different values there; no filter of any length has a weighted error below " + g(c.floor);
    }
    case Verdict::kUndecided:
      // A best level of 0 means no alternating set was found, so the message speaks of the missing
      // points instead of a ratio.
      if (al.best_level == 0.0) {
        return "undecided: coefficients too coarse: the error does not alternate at the " +
               std::to_string(al.required) +
               " points the length needs, which the rounding of the coefficients (up to " + g(al.rounding, 3) +
               " in weighted error) can explain";
      }
      return "undecided: coefficients too coarse: the largest error is " + ratio_text(al.ratio) +
             " times the best alternating level, which the rounding of the coefficients (up to " + g(al.rounding, 3) +
             " in weighted error) can explain";
    case Verdict::kNotEquiripple:
      if (al.best_level > 0.0) {
        return "NOT EQUIRIPPLE: only " + std::to_string(al.reaching) + " of " + std::to_string(al.required) +
               " alternating points reach the largest error, which is " + ratio_text(al.ratio) +
               " times the best alternating level, more than the rounding of the coefficients explains";
      }
      return "NOT EQUIRIPPLE: only " + std::to_string(al.reaching) + " of " + std::to_string(al.required) +
             " alternating points reach the largest error, and no " + std::to_string(al.required) +
             " points alternate at all";
    case Verdict::kNone: break;
  }
  return "none";
}

// `source`: where the deviation column comes from, seven characters ("printed", " design").
void print_bands(std::string& out, const DesignReport& rep, const Judgement& j, int points, const char* source,
                 double fs = 0.0) {
  const bool diff = rep.type == FilterType::kDifferentiator;
  // There are two header lines. The second names the edge columns in Hz when fs is given, and
  // calls the value column "slope" for a differentiator.
  put(out,
      "                                                   %s    on the design grid       "
      "on the %d points\n",
      source, points);
  put(out,
      " band  %s  %s  %s   weight   deviation  largest error    ratio  "
      "largest error    ratio\n",
      fs > 0.0 ? " lower (Hz)" : "lower edge", fs > 0.0 ? " upper (Hz)" : "upper edge", diff ? "  slope" : "desired");
  for (size_t b = 0; b < rep.bands.size(); ++b) {
    const ReportBand& band = rep.bands[b];
    // The ratio columns divide by weight x deviation. A band of weight 10 and deviation 0.001
    // gives 0.01, so a largest error of 0.0102 reads 1.02. Bands that ask nothing, or whose
    // product is infinite or zero, show "-".
    const double printed = weighted_deviation(band);
    const bool judged = asks(band) && std::isfinite(printed) && printed != 0.0;
    char lower[32], upper[32], deviation[32], desired[32], weight[32];
    // A curve's value and weight are named here and written out below the table.
    if (band.desired_curve) {
      std::snprintf(desired, sizeof desired, "%7s", "D(f)");
    } else {
      std::snprintf(desired, sizeof desired, "%7.4g", band.value);
    }
    if (band.weight_curve) {
      std::snprintf(weight, sizeof weight, "%8s", "W(f)");
    } else {
      std::snprintf(weight, sizeof weight, "%8.4g", band.weight);
    }
    if (fs > 0.0) {
      std::snprintf(lower, sizeof lower, "%10.9g", band.lower * fs);
      std::snprintf(upper, sizeof upper, "%10.9g", band.upper * fs);
    } else {
      std::snprintf(lower, sizeof lower, "%10.6f", band.lower);
      std::snprintf(upper, sizeof upper, "%10.6f", band.upper);
    }
    // A deviation nobody stated (bands from the command line without targets) is left blank.
    if (!std::isfinite(band.deviation) && asks(band)) {
      std::snprintf(deviation, sizeof deviation, "%10s", "-");
    } else {
      std::snprintf(deviation, sizeof deviation, "%10.*f", band.deviation_decimals, band.deviation);
    }
    put(out, " %4zu  %s  %s  %s %s  %s  %13s %8s  %13s %8s\n", b + 1, lower, upper, desired, weight, deviation,
        figure(j.bands[b].grid_weighted, 10).c_str(),
        judged ? figure(j.bands[b].grid_weighted / printed, 6).c_str() : "-", figure(j.bands[b].weighted, 10).c_str(),
        judged ? figure(j.bands[b].weighted / printed, 6).c_str() : "-");
  }
  // Shaped bands' expressions follow the table, one line each, so the columns keep their widths.
  for (size_t b = 0; b < rep.bands.size(); ++b) {
    const ReportBand& band = rep.bands[b];
    if (band.desired_curve) put(out, "   band %zu: D(f) = %s\n", b + 1, one_line(band.value_text).c_str());
    if (band.relative_target > 0.0) {
      put(out, "   band %zu: W(f) = 1/(T |D(f)|), T = %s, its ripple target relative to D(f); deviation relative\n",
          b + 1, g(band.relative_target).c_str());
    } else if (band.weight_curve) {
      put(out, "   band %zu: W(f) = %s\n", b + 1, one_line(band.weight_text).c_str());
    }
  }
}

void print_judgement(std::string& out, const Judgement& j, const DesignReport& rep, int nfcns) {
  const Alternation& al = j.alternation;
  put(out, "   alternation of the weighted error over the bands, on the design grid (%zu points%s)\n", al.points,
      al.points == 0 ? "" : "");
  put(out, "   largest weighted error          %s\n", figure(al.max_error, 10).c_str());
  // required is nfcns + 1: a length with nfcns = 16 needs 17 alternating points.
  put(out,
      "   alternating points reaching it  %d of the %d the length needs (nfcns + 1 = %d + 1),\n"
      "                                   within the rounding of the coefficients, %s\n",
      al.reaching, al.required, nfcns, g(al.rounding, 3).c_str());
  // Without a best level the ratios would divide by zero, so the else branch prints them as none
  // and infinite.
  if (al.best_level > 0.0) {
    put(out, "   best alternating level          %.10f (%d points of alternating sign reach it)\n", al.best_level,
        al.required);
    put(out, "   largest / best alternating      %.6f (1 = equiripple; the optimum lies between the two)\n", al.ratio);
    put(out, "   between the grid points         largest weighted error %s, %s times the best level\n",
        figure(j.between, 10).c_str(), figure(j.between / al.best_level, 6).c_str());
  } else {
    put(out, "   best alternating level          none: the error does not change sign %d times\n", al.required - 1);
    put(out, "   largest / best alternating      infinite\n");
    put(out, "   between the grid points         largest weighted error %s\n", figure(j.between, 10).c_str());
  }
  put(out, "   judgement                       %s\n", verdict_text(j, rep).c_str());
}

// Bands asking for a nonzero value where the symmetry holds the amplitude at zero.
void print_forced_zero_notes(std::string& out, const DesignReport& rep, const fir::FilterCase& fc) {
  for (size_t b = 0; b < rep.bands.size(); ++b) {
    const ReportBand& band = rep.bands[b];
    if (rep.type == FilterType::kDifferentiator) continue;  // D(0) = 0 already
    const bool zero_at_0 = fir::zero_at_dc(fc) && band.lower <= 0.0;
    const bool zero_at_half = fir::zero_at_nyquist(fc) && band.upper >= 0.5;
    // The value asked is read at the edge that touches the zero: the lower edge when it reaches 0
    // under a zero at DC, otherwise the upper edge.
    const double asked = desired_at(band, zero_at_0 ? band.lower : band.upper);
    // A band asking for 1 up to 0.5 under a zero at 0.5 therefore errs there by 1 times its
    // weight, whatever the coefficients.
    if (asked != 0.0 && (zero_at_0 || zero_at_half)) {
      put(out,
          " note: band %zu asks for %g at f = %s, where this symmetry holds the gain at 0; its error "
          "there is %g times the weight\n",
          b + 1, asked, zero_at_0 ? "0" : "0.5", std::fabs(asked));
    }
  }
}

// What the file's rounding costs, band by band, against the report's coefficients.
std::vector<std::string> rounding_costs(const DesignReport& rep, const Judgement& file, const Judgement& report,
                                        const std::string& digits) {
  std::vector<std::string> lines;
  for (size_t b = 0; b < rep.bands.size(); ++b) {
    // Only bands whose file error is more than 1% above the report's are listed: 0.0105 against
    // 0.01 is listed, 0.0101 is not. The negated comparison also skips NaN.
    if (!(file.bands[b].weighted > 1.01 * report.bands[b].weighted)) continue;
    const double x = file.bands[b].error, y = report.bands[b].error;
    const std::string n = std::to_string(b + 1);
    // A band asking for 0, outside a differentiator, has its cost shown as the dB of its largest
    // error; any other band is shown by its weighted error.
    if (rep.bands[b].value == 0.0 && rep.type != FilterType::kDifferentiator) {
      lines.push_back("the file's " + digits + " limit band " + n + " to " + figure(decibels(x), 1) +
                      " dB; the report's coefficients reach " + figure(decibels(y), 1) + " dB");
    } else {
      lines.push_back("the file's " + digits + " raise the largest weighted error of band " + n + " to " +
                      g(file.bands[b].weighted, 4) + "; the report's coefficients reach " +
                      g(report.bands[b].weighted, 4));
    }
  }
  return lines;
}

std::vector<fir::Band> engine_bands(const DesignReport& rep) {
  std::vector<fir::Band> bands;
  for (const ReportBand& b : rep.bands) bands.push_back(engine_band(b));
  return bands;
}

// A frequency in the units of the design: Hz with a sampling rate, cycles per sample without.
std::string freq(double f, double fs, int digits = 4) { return fs > 0.0 ? g(f * fs, digits + 2) : g(f, digits); }

// What the filter is, named from its bands as an engineer names it ("Lowpass filter").
std::string kind_title(const DesignReport* rep, int n, int symmetry_case, double fs) {
  // Falls back to "FIR filter" without bands or for kOther, which has no name from its bands. The
  // length, case and band edges follow, as in ", 31 taps, case 1".
  std::string t = "FIR filter";
  if (rep != nullptr && rep->type != FilterType::kOther)
    t = cli::filter_title(engine_type(rep->type), engine_bands(*rep));
  t += ", " + std::to_string(n) + " taps, case " + std::to_string(symmetry_case);
  if (rep != nullptr) {
    t += rep->bands.size() == 1 ? ", band " : ", bands ";
    for (size_t b = 0; b < rep->bands.size(); ++b) {
      if (b > 0) t += ", ";
      t += freq(rep->bands[b].lower, fs) + "-" + freq(rep->bands[b].upper, fs);
    }
    if (fs > 0.0) t += " Hz";
  }
  return t;
}

std::string db_figure(const std::optional<double>& db) { return db ? g(*db, 4) + " dB" : "unbounded"; }

void print_band_db(std::string& out, const DesignReport& rep, const Judgement& j) {
  const double gain = stopband_gain(rep);
  for (size_t b = 0; b < rep.bands.size(); ++b) {
    const ReportBand& band = rep.bands[b];
    if (!asks(band)) continue;
    const BandDb d = band_db(rep, b, stated_error(band, j.bands[b]), gain);
    // An empty dB figure is worded by band: "beyond the curve" for a shaped passband, "beyond the
    // band's value" for a plain passband, and "unbounded" for a stopband.
    if (d.role == cli::BandRole::kPass && band.desired_curve) {
      // About a curve: relative to it, or against its smallest value.
      const std::string ripple = d.db ? db_figure(d.db) : std::string("beyond the curve");
      if (band.relative_target > 0.0) {
        put(out, "   band %zu: ripple %s peak to peak about D(f); largest |A - D| / |D| %s, |A - D| %s\n", b + 1,
            ripple.c_str(), g(stated_error(band, j.bands[b])).c_str(), g(j.bands[b].error).c_str());
      } else {
        put(out, "   band %zu: ripple %s peak to peak about D(f) where it is smallest; largest |A - D| %s\n", b + 1,
            ripple.c_str(), g(j.bands[b].error).c_str());
      }
    } else if (d.role == cli::BandRole::kPass) {
      put(out, "   band %zu: ripple %s peak to peak\n", b + 1,
          d.db ? db_figure(d.db).c_str() : "beyond the band's value");
    } else if (d.role == cli::BandRole::kStop) {
      put(out, "   band %zu: attenuation %s\n", b + 1, db_figure(d.db).c_str());
    }
  }
}

// The targets, judged on the filter given: its largest error per band against each target,
// a passband's in dB of ripple, a stopband's in dB of attenuation. A band weighted by its target
// (1 / T, 1 / (T |s|) for a differentiator's relative bound) has the error weighted x T.
void print_targets(std::string& out, const DesignReport& rep, const Judgement& j, const std::vector<double>& targets,
                   double fs) {
  const double gain = stopband_gain(rep);
  for (size_t b = 0; b < rep.bands.size() && b < targets.size(); ++b) {
    // Weighted error x T puts the error on the target's scale; both it and the target go through
    // band_db, so they share one role and one reference gain.
    const double t = targets[b], achieved = j.bands[b].weighted * t;
    const BandDb got = band_db(rep, b, achieved, gain), want = band_db(rep, b, t, gain);
    std::string line = "   band " + std::to_string(b + 1) + " (" + freq(rep.bands[b].lower, fs, 8) + " to " +
                       freq(rep.bands[b].upper, fs, 8) + (fs > 0.0 ? " Hz" : "") + "): ";
    if (got.role == cli::BandRole::kPass) {
      line += "ripple " + db_figure(got.db) + " (target " + db_figure(want.db) + ")";
    } else if (got.role == cli::BandRole::kStop) {
      line += "attenuation " + db_figure(got.db) + " (target " + db_figure(want.db) + ")";
    } else {
      // A band that is neither a passband nor a stopband is compared as a plain number.
      line += "relative error " + g(achieved) + " (target " + g(t) + ")";
    }
    const std::optional<double> margin = cli::attenuation_db(t, achieved);
    line += margin ? ", margin " + figure(*margin, 2) + " dB" : ", margin unbounded";
    // The negated comparison marks NaN as missed too.
    if (!(achieved <= t)) line += "  MISSED";
    put(out, "%s\n", line.c_str());
  }
}

std::string group_delay(int n, double fs) {
  // (N - 1) / 2 samples: 31 taps give 15 samples, and with fs = 1000 also 0.015 s.
  std::string t = g((n - 1) / 2.0) + " samples";
  if (fs > 0.0) t += " (" + g((n - 1) / 2.0 / fs) + " s)";
  return t;
}

// A picture or table, replaced whole or left as it was.
void write_output_file(const std::string& path, const std::string& content, const char* what) {
  // A failure to open and a failure to write are worded differently; the error number that
  // replace_file returns supplies the reason.
  const fir::Replaced written = fir::replace_file(path, content);
  if (written.failure == fir::Replaced::kOpen) {
    throw InputError(path, std::string("cannot create: ") + std::strerror(written.error));
  }
  if (!written) throw InputError(path, std::string("cannot write the ") + what + ": " + std::strerror(written.error));
}

// With a sampling rate the frequency column is in Hz, and named so.
std::string csv_text(const std::vector<double>& points, const std::vector<double>& amp, const Filter& h,
                     const DesignReport* rep, double fs) {
  // The header names the frequency unit. Each row holds frequency, amplitude, dB and weighted
  // error, and %.17g keeps every double exact when it is read back.
  std::string s = fs > 0.0 ? "frequency_hz,amplitude,db,weighted_error\n" : "frequency,amplitude,db,weighted_error\n";
  // Each point's band index, or -1 outside every band or without a report; those rows leave the
  // weighted error empty.
  const std::vector<int> owner = rep != nullptr ? bands_of(*rep, points) : std::vector<int>(points.size(), -1);
  for (size_t i = 0; i < points.size(); ++i) {
    const double f = points[i], a = amp[i];
    const double db = decibels(a);
    put(s, "%.17g,%.17g,", fs > 0.0 ? f * fs : f, a);
    // Written as -inf, as db_text does, for a level at or below the floor.
    if (db <= kDecibelFloor) {
      s += "-inf,";
    } else {
      put(s, "%.17g,", db);
    }
    const int b = owner[i];
    if (b >= 0) put(s, "%.17g", band_value(h, *rep, static_cast<size_t>(b), f, a).weighted);
    s += '\n';
  }
  return s;
}

// Stops at the first non-finite amplitude and names its frequency.
void check_finite(const std::vector<double>& points, const std::vector<double>& amp, const std::string& name) {
  for (size_t i = 0; i < points.size(); ++i) {
    if (!std::isfinite(amp[i])) {
      throw InputError(name, "response not finite: the amplitude overflows at f = " + g(points[i]));
    }
  }
}

void check_finite(const Judgement& j, const std::string& name) {
  bool ok = std::isfinite(j.alternation.max_error) && std::isfinite(j.between);
  // One overflow anywhere, in any band or in the alternation figures, rejects the judgement.
  for (const BandFigures& b : j.bands) ok = ok && std::isfinite(b.weighted) && std::isfinite(b.error);
  if (!ok) throw InputError(name, "response not finite: the weighted error overflows");
}

// The exchange line of a design read from firopt's JSON, from its "passes" and "stop".
std::string design_passes_text(const DesignReport& r, const std::string& stop) {
  const std::string n = std::to_string(r.passes) + (r.passes == 1 ? " pass" : " passes");
  if (stop == "converged") return n + ", converged";
  if (stop == "deviation fell") return n + ", stopped when the deviation fell (rounding took over)";
  if (stop == "floor") return n + ", at the floor of double rounding (fewer taps reach the same)";
  // Any stop word other than the three above is read as the exchange's limit.
  return n + ", the limit of the exchange: it may not have converged";
}

int run(const Options& o, const std::optional<firopt::Request>& given) {
  // Every output name is checked before any file is read or written.
  refuse_overwriting(o.svg, o);
  refuse_overwriting(o.csv, o);
  if (!o.svg.empty() && same_file(o.svg, o.csv)) throw InputError(o.csv, "is also the picture: give two names");
  // same_file is false for an output that does not exist yet, so the two names are also compared
  // as text.
  if (!o.svg.empty() && o.svg == o.csv) throw InputError(o.csv, "is also the picture: give two names");

  // A design from firopt carries its bands and full-precision coefficients; otherwise the
  // coefficients come from the impulse file and the bands, if at all, from the report.
  const bool from_design = !o.design.empty();
  const bool from_list = given.has_value();
  const bool have_report = !o.report.empty();
  // Any of the three sources of bands enables the judgement; without one, only the response is
  // printed.
  const bool have_bands = from_design || have_report || from_list;
  const std::string& input = from_design ? o.design : o.impulse;
  JsonDesign design;
  CoeffFile file;
  DesignReport rep;
  double fs = 0.0;
  int frac_bits = 0;  // the judged filter is integers k 2^-B
  std::vector<double> targets;
  if (from_design) {
    design = read_design_json(o.design);
    rep = design.design;
    fs = design.fs;
    targets = design.targets;
    // What ships is judged: the integers when there are any, the doubles beside them.
    frac_bits = design.frac_bits;
    // These are the judged taps. The design's doubles stay in rep.taps, which serve as the second
    // filter when integers are judged.
    file = frac_bits > 0 ? design.quantized : design.coefficients;
  } else if (from_list) {
    bool integers = false;
    file = parse_coefficient_list(read_coefficient_text(o.impulse), o.impulse, integers);
    frac_bits = given->frac_bits.value_or(0);
    // A list of integers means nothing without its scale, so it is refused unless --quantize gives
    // the fractional bits.
    if (integers && frac_bits == 0) {
      throw InputError(o.impulse, "holds quantized integers: give their fractional bits with --quantize B");
    }
    // With B fractional bits each integer k becomes k 2^-B: 3 at B = 4 is 0.1875.
    if (frac_bits > 0) file = from_integers(file, frac_bits, o.impulse);
    rep = report_of(*given, file);
    fs = given->fs.value_or(0.0);
    // Only the bounds are kept here; report_of already took each target's relative flag into its
    // band.
    for (const firopt::Target& t : given->targets) targets.push_back(t.bound);
  } else {
    file = read_impulse_file(o.impulse);
  }
  // A second filter analysed beside the judged one: the report's, or the design's doubles before
  // quantization.
  const bool before_quantization = from_design && frac_bits > 0;
  // Without a second filter jr keeps its default; every later use of it sits behind have_report or
  // before_quantization.
  const bool have_second = have_report || before_quantization;
  if (have_report) {
    // The report replaces rep, and the file must agree with it tap by tap before anything is
    // judged.
    rep = read_design_report(o.report);
    check_agreement(file, rep, o);
  }
  // The hint that the bands expect an antisymmetric response is given only when bands are known.
  const Symmetry sym = detect_symmetry(file.taps, have_bands && rep.antisymmetric);
  // For a list the type came from --type, so the message names that option. This check applies
  // only when some symmetry was found.
  if (from_list && sym.symmetry_case != 0 && sym.antisymmetric != rep.antisymmetric) {
    throw InputError(input, std::string("the coefficients are ") + (sym.antisymmetric ? "antisymmetric" : "symmetric") +
                                ", but a " + type_name(rep.type) + "'s are " +
                                (rep.antisymmetric ? "antisymmetric" : "symmetric") + " (--type)");
  }
  if (sym.symmetry_case == 0) throw InputError(input, "not a linear-phase response: " + sym.problem);
  if (from_design && sym.antisymmetric != rep.antisymmetric) {
    throw InputError(input, std::string("the coefficients are ") + (sym.antisymmetric ? "antisymmetric" : "symmetric") +
                                ", but a " + type_name(rep.type) + "'s are " +
                                (rep.antisymmetric ? "antisymmetric" : "symmetric"));
  }
  if (have_report && sym.antisymmetric != rep.antisymmetric) {
    throw InputError(o.impulse, "does not match report " + o.report + ": the file is " +
                                    (sym.antisymmetric ? "antisymmetric" : "symmetric") + ", the report " +
                                    (rep.antisymmetric ? "antisymmetric" : "symmetric"));
  }
  const int n = static_cast<int>(file.taps.size());
  // The case and nfcns follow from the length and from the symmetry found in the taps, not from
  // what the report says.
  const fir::FilterCase fc = linear_phase_case(n, sym.antisymmetric);
  const int nfcns = cosine_terms(n, sym.antisymmetric);
  const Filter file_filter{file.taps, file.half_units, sym.antisymmetric};
  const Filter report_filter{rep.taps, rep.tap_half_units, sym.antisymmetric};

  // The design grid: its density from the design or the report's parameter echo, else inferred.
  BandPoints grid;
  size_t laid = 0;  // the grid's own points, without the extremal frequencies a design adds
  long long density = 0;
  std::string density_note, grid_extra;
  // A design or list lays its grid as firopt does. laid counts the grid's own points, and anything
  // beyond them is an extremal frequency the design added.
  if (from_design || from_list) {
    density = rep.grid_density;
    density_note = from_design ? "from the design" : "as firopt lays it";
    DesignPoints judged = design_points(rep, fc, nfcns, input);
    grid = std::move(judged.grid);
    laid = judged.laid;
    if (grid.size() > laid) {
      grid_extra = ", and " + std::to_string(grid.size() - laid) + " extremal frequencies of the design between them";
    }
  }
  if (have_report) {
    density = rep.grid_density;
    density_note = "from the report's \"Grid =\" line";
    // Without a printed density, the smallest grid that holds the extremal frequencies is used,
    // and failing that 16; the note records which one applied.
    if (density == 0) {
      density = infer_grid_density(rep, fc);
      density_note = "the smallest that holds the extremal frequencies";
      if (density == 0) {
        density = 16;
        density_note = "assumed: the report has no \"Grid =\" line and no grid holds its extremal frequencies";
      }
    }
    if (density <= std::numeric_limits<int>::max()) {
      // For a density beyond int, the grid at the int limit is probed. If it is not empty, the
      // density is refused; if it is empty, grid stays empty and the size error below applies.
      grid = design_grid(rep, fc, static_cast<int>(density));
    } else if (!design_grid(rep, fc, std::numeric_limits<int>::max()).empty()) {
      // firdesign reads the density as an int; a denser grid is never smaller than this one.
      throw InputError(o.report, "Grid = " + std::to_string(density) + ": a density beyond " +
                                     std::to_string(std::numeric_limits<int>::max()) +
                                     ", which firdesign could not have used");
    }
    if (grid.empty()) {
      throw InputError(o.report, "Grid = " + std::to_string(density) + ": a grid of more than " +
                                     std::to_string(kMaxGridPoints) + " points for these bands and " +
                                     std::to_string(nfcns) + " basis functions, which firdesign could not have laid");
    }
    // Checked only for a printed density; an inferred one holds the extremal frequencies by the
    // way it is chosen.
    if (rep.grid_density != 0 && !rep.extremal_frequencies.empty() && !grid_holds_extremals(rep, grid)) {
      density_note += "; NOTE: the extremal frequencies are not all on this grid";
    }
  }

  // With bands, the band edges and the design grid join the o.points evenly spaced points; without
  // bands, only the evenly spaced points are used.
  std::vector<double> points = evaluation_points(o.points, have_bands ? &rep : nullptr, grid);
  std::vector<double> amp = amplitudes(fold(file.taps, sym.antisymmetric), points);
  check_finite(points, amp, input);
  Judgement jf, jr;
  if (have_second) {
    // judge receives a copy, so points stays the list that amp was computed on.
    std::vector<double> report_points = points;
    std::vector<double> report_amp = amplitudes(fold(rep.taps, sym.antisymmetric), points);
    const std::string& second = have_report ? o.report : input;
    check_finite(points, report_amp, second);
    // The second filter is judged on the same points and grid as the first, so their figures
    // compare directly.
    jr = judge(report_filter, rep, grid, nfcns, report_points, report_amp);
    check_finite(jr, second);
  }
  if (have_bands) {
    // points and amp go to judge itself; these copies keep them as they were, for
    // judge_with_peaks.
    const std::vector<double> grid_points = points, grid_amp = amp;
    jf = judge(file_filter, rep, grid, nfcns, points, amp);
    check_finite(jf, input);
    // A list carries no extremal frequencies: its refined peaks may join the grid.
    if (from_list && judge_with_peaks(file_filter, rep, nfcns, grid_points, grid_amp, grid, points, amp, jf)) {
      // grid has grown by the added peaks, so its size minus laid counts them.
      grid_extra = ", and the error's " + std::to_string(grid.size() - laid) + " peaks between them";
    }
  }

  // Outputs other than standard output, before it: a failure there is reported alone.
  const std::string title = kind_title(have_bands ? &rep : nullptr, n, sym.symmetry_case, fs);
  // Files are written before standard output, so a failure to write one stops the run before any
  // report is printed.
  if (!o.csv.empty())
    write_output_file(o.csv, csv_text(points, amp, file_filter, have_bands ? &rep : nullptr, fs), "table");
  if (!o.svg.empty()) {
    PlotInput plot;
    plot.title = title;
    plot.subtitle = input + (have_report ? " with report " + o.report : std::string(""));
    if (frac_bits > 0) plot.subtitle += ", the integers k 2^-" + std::to_string(frac_bits);
    plot.taps = file.taps;
    plot.report = have_bands ? &rep : nullptr;
    plot.f = points;
    plot.a = amp;
    plot.fs = fs;
    plot.targets = targets;
    if (before_quantization) plot.before = amplitudes(fold(rep.taps, sym.antisymmetric), points);
    if (have_bands) {
      plot.band_error.resize(rep.bands.size());
      for (size_t b = 0; b < rep.bands.size(); ++b) {
        // lower_bound needs points sorted in ascending order. It finds the first point at or above
        // the band's lower edge, and the loop stops past the upper edge.
        const size_t first =
            static_cast<size_t>(std::lower_bound(points.begin(), points.end(), rep.bands[b].lower) - points.begin());
        for (size_t i = first; i < points.size() && points[i] <= rep.bands[b].upper; ++i) {
          plot.band_error[b].emplace_back(points[i], band_value(file_filter, rep, b, points[i], amp[i]).weighted);
        }
      }
      // The last band that asks, by a weight curve or a positive weight, with a finite weighted
      // deviation sets the level drawn.
      for (const ReportBand& b : rep.bands) {
        if ((b.weight_curve || b.weight > 0.0) && std::isfinite(weighted_deviation(b)))
          plot.dev = weighted_deviation(b);
      }
    }
    write_output_file(o.svg, svg_plot(plot), "picture");
  }

  std::string out;
  if (o.json) {
    // Positional fields in JsonInput's order. jr fills printed when a report was given, and fills
    // unquantized when a quantized design's doubles were judged.
    JsonInput in{from_design ? std::string() : o.impulse,
                 have_report ? o.report : std::string(),
                 n,
                 sym.symmetry_case,
                 have_bands ? &rep : nullptr,
                 &jf,
                 have_report ? &jr : nullptr,
                 density,
                 grid.size(),
                 o.points,
                 amplitude(file.taps, sym.antisymmetric, 0.0),
                 amplitude(file.taps, sym.antisymmetric, 0.5),
                 from_design ? o.design : std::string(),
                 fs,
                 before_quantization ? &jr : nullptr,
                 frac_bits,
                 targets,
                 from_list};
    out = json_report(in);
  } else {
    if (from_design) {
      put(out, "firresp: design %s\n\n", one_line(o.design).c_str());
    } else if (from_list) {
      put(out, "firresp: %s, bands from the command line\n\n", one_line(o.impulse).c_str());
    } else {
      put(out, "firresp: %s%s%s\n\n", one_line(o.impulse).c_str(), have_report ? ", report " : "",
          one_line(o.report).c_str());
    }
    put(out, " filter               %s\n", title.c_str());
    put(out, " filter length        %d\n", n);
    put(out, " symmetry             %s, %d basis functions\n", case_name(sym.symmetry_case), nfcns);
    if (have_bands) put(out, " filter type          %s\n", type_name(rep.type));
    put(out, " group delay          %s\n", group_delay(n, fs).c_str());
    // The agreement line can be stated flatly here, because check_agreement would have thrown
    // otherwise.
    if (have_report) {
      put(out,
          " coefficients         file and report agree (the file's value +-0.5e-6 and the report's +- half "
          "its last digit overlap)\n");
      put(out, " exchange             %s\n", passes_text(rep).c_str());
    }
    if (from_design && frac_bits > 0) {
      put(out,
          " coefficients         the design's integers k, the filter k 2^-%d that ships (each within 2^-%d of "
          "the design's doubles)\n",
          frac_bits, frac_bits + 1);
    } else if (from_design) {
      put(out, " coefficients         the design's, at full precision (firopt's doubles)\n");
    } else if (from_list) {
      if (frac_bits > 0) {
        put(out, " coefficients         the list's integers k, the filter k 2^-%d\n", frac_bits);
      } else {
        put(out, " coefficients         the list's, as written (%s)\n", file_digits(file).c_str());
      }
    }
    if ((from_design || from_list) && fs > 0.0) {
      put(out, " sampling rate        %s Hz (the band edges in Hz, divided by it)\n", g(fs, 17).c_str());
    }
    if (from_design) put(out, " exchange             %s\n", design_passes_text(rep, design.stop).c_str());
    const double a0 = amplitude(file.taps, sym.antisymmetric, 0.0);
    const double ah = amplitude(file.taps, sym.antisymmetric, 0.5);
    // Where the case forces a zero, the exact 0 is printed instead of the computed amplitude.
    if (fir::zero_at_dc(fc)) {
      put(out, " gain at f = 0        0  (held at zero by the antisymmetry)\n");
    } else {
      put(out, " gain at f = 0        %.9f  (%s)\n", a0, db_text(a0).c_str());
    }
    // Half the sampling rate, in Hz where it is known.
    const std::string half = fs > 0.0 ? g(fs / 2, 10) + " Hz" : "0.5";
    char half_label[40];
    // Padded to eight columns, so the value starts in the same column as on the line for f = 0.
    std::snprintf(half_label, sizeof half_label, "gain at f = %-8s", half.c_str());
    if (fir::zero_at_nyquist(fc)) {
      // neg == 0 is worded as symmetry, any other value as antisymmetry.
      put(out, " %s 0  (held at zero by the %s)\n", half_label, fc.neg == 0 ? "symmetry" : "antisymmetry");
    } else {
      put(out, " %s %.9f  (%s)\n", half_label, ah, db_text(ah).c_str());
    }
    put(out, " evaluated at         %d points from 0 to %s%s\n", o.points, half.c_str(),
        have_bands ? ", the band edges and the design grid, each peak refined" : "");
    if (have_bands) {
      put(out, " design grid          density %lld (%s), %zu points%s\n", density, density_note.c_str(),
          from_design || from_list ? laid : grid.size(), grid_extra.c_str());
      print_forced_zero_notes(out, rep, fc);
    }
    if (have_report) {
      put(out, "\n the file's filter (%s, %s)\n", one_line(o.impulse).c_str(), file_digits(file).c_str());
      print_bands(out, rep, jf, o.points, "printed");
      print_judgement(out, jf, rep, nfcns);
      put(out, "\n the report's filter (%s, as printed)\n", one_line(o.report).c_str());
      print_bands(out, rep, jr, o.points, "printed");
      print_judgement(out, jr, rep, nfcns);
      put(out,
          "\n largest error: of the weighted error W(f) (A(f) - D(f)) in the band;\n"
          " ratio: largest error / (weight x printed deviation), 1 when the band meets its deviation\n");
      // Lines appear only for bands that the file's rounding made worse by more than 1%.
      for (const std::string& line : rounding_costs(rep, jf, jr, file_digits(file))) {
        put(out, " rounding: %s\n", line.c_str());
      }
      put(out, " verdict: %s\n", verdict_text(jf, rep).c_str());
    } else if (from_design || from_list) {
      // For a quantized design the shipping filter is shown first and the doubles after it, each
      // with its own table, dB lines and judgement.
      if (before_quantization) {
        put(out, "\n the filter that ships (%s, the integers k 2^-%d)\n", one_line(o.design).c_str(), frac_bits);
      } else if (from_design) {
        put(out, "\n the design's filter (%s, full precision)\n", one_line(o.design).c_str());
      } else {
        put(out, "\n the list's filter (%s)\n", one_line(o.impulse).c_str());
      }
      // The source label must be seven characters to fit the header: " design", " target", or
      // blank when a list has no targets.
      print_bands(out, rep, jf, o.points, from_design ? " design" : targets.empty() ? "       " : " target", fs);
      print_band_db(out, rep, jf);
      print_judgement(out, jf, rep, nfcns);
      if (before_quantization) {
        put(out, "\n before quantization (%s, the design's doubles)\n", one_line(o.design).c_str());
        print_bands(out, rep, jr, o.points, " design", fs);
        print_band_db(out, rep, jr);
        print_judgement(out, jr, rep, nfcns);
      }
      // Targets are judged on jf alone, which is the filter that ships when both are shown.
      if (!targets.empty()) {
        put(out, "\n targets, judged on the filter %s\n", before_quantization ? "that ships" : "as given");
        print_targets(out, rep, jf, targets, fs);
      }
      put(out, "\n largest error: of the weighted error W(f) (A(f) - D(f)) in the band;\n");
      if (from_design) {
        put(out, " ratio: largest error / (weight x the design's deviation), 1 when the band meets its deviation\n");
      } else if (!targets.empty()) {
        put(out, " ratio: largest error / (weight x target), at most 1 when the band meets its target\n");
      }
      put(out, " verdict: %s\n", verdict_text(jf, rep).c_str());
    } else {
      // Without any bands, only the response figures above are printed.
      put(out, "\n no report: give --report FILE (firdesign's saved output) to check the bands and the alternation\n");
    }
    if (!o.svg.empty()) put(out, "\n picture              %s\n", one_line(o.svg).c_str());
    if (!o.csv.empty()) put(out, " table                %s\n", one_line(o.csv).c_str());
  }
  // errno is cleared so the message reports a failure of this write or flush, not an earlier one.
  errno = 0;
  const bool written = std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
  // fflush is checked as well, since buffered bytes may fail only when they are flushed.
  if (std::fflush(stdout) != 0 || !written || std::ferror(stdout)) {
    throw InputError("standard output", std::string("cannot write: ") + std::strerror(errno));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  const cli::Outcome read = read_command_line(argc, argv, o);
  // Help, version and usage errors end here with the status that read_command_line chose.
  if (read.kind == cli::Outcome::kHelpOrVersion) return read.status;
  if (read.kind == cli::Outcome::kUsageError) {
    std::fprintf(stderr, "firresp: %s (firresp --help shows the usage)\n", one_line(read.message).c_str());
    return read.status;
  }
  try {
    std::optional<firopt::Request> given;
    // Bands from --band are checked before run, so a bad one exits with the usage status instead
    // of 1.
    if (!o.bands.empty()) {
      std::string problem;
      given = given_bands(o, problem);
      if (!given) {
        std::fprintf(stderr, "firresp: %s (firresp --help shows the usage)\n", one_line(problem).c_str());
        return cli::kUsageStatus;
      }
    }
    return run(o, given);
  } catch (const InputError& e) {
    std::fprintf(stderr, "firresp: %s\n", one_line(e.what()).c_str());
    return 1;
  }
}
