// The design report as firdesign prints it (its saved standard output, or only the report part):
// filter length and type, the half impulse response to ten digits with the mirror sign, the band
// table and the extremal frequencies; from the progress line, the number of exchange passes and
// whether the failure-to-converge message was printed.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "engine/linear_phase.h"
#include "engine/requirements.h"

namespace firresp {

enum class FilterType { kBandpass, kDifferentiator, kHilbert, kOther };

// Each type's names, written once: the word of firopt's JSON "type", the title line of
// firdesign's report, the name firresp prints, and the start of a picture's title. kOther (an
// antisymmetric report without a title line) has none of them.
struct TypeNames {
  FilterType type;
  const char* word;
  const char* report_title;
  const char* name;
  const char* title;
};
inline constexpr TypeNames kTypeNames[] = {
    {FilterType::kBandpass, "bandpass", "BANDPASS FILTER", "bandpass", "Bandpass filter"},
    {FilterType::kDifferentiator, "differentiator", "DIFFERENTIATOR", "differentiator", "Differentiator"},
    {FilterType::kHilbert, "hilbert", "HILBERT TRANSFORMER", "Hilbert transformer", "Hilbert transformer"},
};

// The row of `t`, nullptr for kOther.
const TypeNames* names_of(FilterType t);

struct ReportBand {
  double lower = 0.0, upper = 0.0;
  double value = 0.0;  // desired gain; for a differentiator the desired slope
  double weight = 0.0;
  double deviation = 0.0;  // the printed deviation, dev / weight; infinite for a weight of 0 ("inf")
  int deviation_decimals = 0;
  // A shaped band (firopt's expressions in f): the desired amplitude D(f) and the weight W(f) as
  // curves in cycles per sample, in place of value and weight (then NaN); the texts they were
  // written as ("" for a plain number).
  fir::BandCurve desired_curve, weight_curve;
  std::string value_text, weight_text;
  // T of a ripple target relative to the desired curve: the band is weighted 1 / (T |D(f)|), so
  // that its error is judged as |A - D| / |D|, and its deviation is relative too; 0 otherwise.
  double relative_target = 0.0;
  // For a weight curve, the weighted error the band is held to (the design's deviation; 1 for a
  // target); infinite when unknown.
  double level = HUGE_VAL;
};

// The desired value and the weight of a band at f (cycles per sample): its curves, or its numbers.
double desired_at(const ReportBand& b, double f);
double weight_at(const ReportBand& b, double f);
// Whether the band asks anything of the filter: a weight curve, or a weight other than 0.
bool asks(const ReportBand& b);
// The weighted error the band is held to: weight x deviation, or the level of a weight curve.
double weighted_deviation(const ReportBand& b);

struct DesignReport {
  int length = 0;
  FilterType type = FilterType::kOther;
  bool antisymmetric = false;
  std::vector<double> taps;            // the whole response h[0..N-1], mirrored from the printed half
  std::vector<double> tap_half_units;  // half a unit of each printed value's last digit (0 for the centre 0.0)
  std::vector<ReportBand> bands;
  std::vector<double> extremal_frequencies;
  long long grid_density = 0;  // "Grid = L" of the parameter echo, 0 if the echo is absent
  int passes = 0;              // exchange passes shown on the progress line, 0 if it is absent
  bool failure_to_converge = false;
};

const char* type_name(FilterType t);

// The engine's terms, for its linear-phase rules: an antisymmetric response without a type line
// is taken as a Hilbert transformer's (antisymmetric, no 1/f weighting).
fir::FilterType engine_type(FilterType t);
fir::Band engine_band(const ReportBand& b);

// The linear-phase case of a response of this length and symmetry (fir::filter_case), and its
// number of cosine terms, nfcns (fir::cosine_terms).
fir::FilterCase linear_phase_case(int length, bool antisymmetric);
int cosine_terms(int length, bool antisymmetric);

// Throws InputError naming `name` when the text is not such a report, contradicts itself, or
// holds a band that is not a range of 0 to 0.5 cycles per sample. Line ends may be LF, CR LF or CR.
// A band row is read as the numbers %15.8f writes: where a value fills its 15 columns it runs
// into the next one ("100000.00000000100000.00000000"), and the eight decimals tell them apart.
DesignReport parse_design_report(const std::string& text, const std::string& name);
DesignReport read_design_report(const std::string& path);

}  // namespace firresp
