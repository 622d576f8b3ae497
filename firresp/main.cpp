// firresp: the frequency response of a design that firdesign wrote, checked against its report.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "firresp/band_check.h"
#include "firresp/coeff_file.h"
#include "firresp/design_report.h"
#include "firresp/input_error.h"
#include "firresp/response.h"
#include "firresp/svg_plot.h"

namespace {

using namespace firresp;

const char kUsage[] =
    "Usage: firresp [--report FILE] [--svg FILE] [--points N] [IMPULSE_FILE]\n"
    "Frequency response of a linear-phase FIR filter written by firdesign.\n"
    "\n"
    "  IMPULSE_FILE    the coefficients, as firdesign writes them (default: impulse.rmz)\n"
    "  --report FILE   firdesign's saved standard output: take the length, the bands and the\n"
    "                  10-digit coefficients from it, measure the error in every band and check\n"
    "                  that the design is equiripple\n"
    "  --svg FILE      also draw the response (and the weighted error) as an SVG picture\n"
    "  --points N      frequencies from 0 to 0.5 at which to evaluate (default 2048)\n"
    "  --help          print this text\n"
    "\n"
    "Exit status: 0 done, 1 bad or unreadable input, 2 bad usage.\n";

constexpr int kDefaultPoints = 2048;
constexpr int kMaxPoints = 1000000;

struct Options {
  std::string impulse = "impulse.rmz";
  std::string report, svg;
  int points = kDefaultPoints;
};

struct UsageError {
  std::string message;
};

bool parse_points(const std::string& s, int& n) {
  if (s.empty() || s.size() > 7 || s.find_first_not_of("0123456789") != std::string::npos) return false;
  n = std::atoi(s.c_str());
  return n >= 2 && n <= kMaxPoints;
}

// Returns false when --help was asked for.
bool parse_options(int argc, char** argv, Options& o) {
  bool have_file = false, options_done = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (!options_done && arg.size() > 1 && arg[0] == '-') {
      if (arg == "--") {
        options_done = true;
        continue;
      }
      if (arg == "--help" || arg == "-h") return false;
      std::string name = arg, value;
      bool inline_value = false;
      const size_t eq = arg.find('=');
      if (arg.compare(0, 2, "--") == 0 && eq != std::string::npos) {
        name = arg.substr(0, eq);
        value = arg.substr(eq + 1);
        inline_value = true;
      }
      if (name != "--report" && name != "--svg" && name != "--points") {
        throw UsageError{"unknown option '" + arg + "'"};
      }
      if (!inline_value) {
        if (i + 1 >= argc) throw UsageError{"option " + name + " needs a value"};
        value = argv[++i];
      }
      if (value.empty()) throw UsageError{"option " + name + " needs a value"};
      if (name == "--report") o.report = value;
      if (name == "--svg") o.svg = value;
      if (name == "--points" && !parse_points(value, o.points)) {
        throw UsageError{"--points needs a whole number from 2 to " + std::to_string(kMaxPoints) + ", not '" +
                         value + "'"};
      }
      continue;
    }
    if (have_file) throw UsageError{"more than one impulse file: '" + o.impulse + "' and '" + arg + "'"};
    o.impulse = arg;
    have_file = true;
  }
  return true;
}

std::string fmt(const char* format, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// A figure in fixed notation while it fits a table column, in scientific notation beyond.
std::string figure(double v, int decimals) {
  char buf[64];
  if (std::fabs(v) < 1e6 || !std::isfinite(v)) {
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  } else {
    std::snprintf(buf, sizeof buf, "%.*e", decimals > 6 ? 6 : decimals, v);
  }
  return buf;
}

std::string db_text(double a) {
  const double db = decibels(a);
  return db <= kDecibelFloor ? std::string("-inf dB") : fmt("%.3f dB", db);
}

// The file holds each coefficient rounded to its printed decimals; the report's ten digits are
// the more precise. They agree when they differ by no more than half a unit of the file's last
// digit plus half a unit of the report's tenth significant digit.
void check_agreement(const CoeffFile& file, const DesignReport& rep, const Options& o) {
  const std::string both = o.impulse + ": does not match report " + o.report + ": ";
  if (static_cast<int>(file.taps.size()) != rep.length) {
    throw InputError(o.impulse, "does not match report " + o.report + ": the file holds " +
                                    std::to_string(file.taps.size()) + " coefficients, the report a length of " +
                                    std::to_string(rep.length));
  }
  for (size_t j = 0; j < file.taps.size(); ++j) {
    const double x = file.taps[j], y = rep.taps[j];
    const double file_unit = std::pow(10.0, -file.decimals[j]);
    const double report_unit =
        rep.tap_digits[j] > 0 ? std::fabs(y) * std::pow(10.0, 1 - rep.tap_digits[j]) : 0.0;
    const double tol = 0.5 * file_unit + 0.5 * report_unit + 1e-15;
    if (std::fabs(x - y) > tol) {
      char buf[200];
      std::snprintf(buf, sizeof buf,
                    "coefficient %zu is %.*f in the file and %.10g in the report (they differ by %.3g, more than "
                    "the %.3g the file's %d decimals allow)",
                    j + 1, file.decimals[j], x, y, std::fabs(x - y), tol, file.decimals[j]);
      throw InputError(o.impulse, "does not match report " + o.report + ": " + buf);
    }
  }
}

std::string passes_text(const DesignReport& r) {
  if (r.passes == 0) return r.failure_to_converge ? "FAILURE TO CONVERGE" : "progress line not in the report";
  const std::string n = std::to_string(r.passes) + (r.passes == 1 ? " pass" : " passes");
  if (r.failure_to_converge) return "FAILURE TO CONVERGE reported after " + n;
  if (r.passes >= 25) return n + ", the limit of the exchange: it may not have converged";
  return n + ", converged";
}

void print_bands(const DesignReport& rep, const std::vector<BandResult>& on_grid,
                 const std::vector<BandResult>& on_points, int points) {
  const bool diff = rep.type == FilterType::kDifferentiator;
  std::printf("\n                                                   printed    on the design grid       "
              "on the %d points\n", points);
  std::printf(" band  lower edge  upper edge  %s   weight   deviation  largest error    ratio  "
              "largest error    ratio\n", diff ? "  slope" : "desired");
  for (size_t b = 0; b < rep.bands.size(); ++b) {
    const ReportBand& band = rep.bands[b];
    const double printed = band.weight * band.deviation;
    std::printf(" %4zu  %10.6f  %10.6f  %7.4g %8.4g  %10.*f  %13s %8s  %13s %8s\n", b + 1, band.lower, band.upper,
                band.value, band.weight, band.deviation_decimals, band.deviation,
                figure(on_grid[b].max_error, 10).c_str(), figure(on_grid[b].max_error / printed, 6).c_str(),
                figure(on_points[b].max_error, 10).c_str(), figure(on_points[b].max_error / printed, 6).c_str());
  }
  std::printf("      largest error: of the weighted error W(f) (A(f) - D(f)) in the band;\n"
              "      ratio: largest error / (weight x printed deviation), 1 when the band meets its deviation\n");
}

void print_alternation(const Alternation& al, size_t npoints, int nfcns, const Alternation& between) {
  std::printf("\n alternation of the weighted error over all bands, on the design grid (%zu points)\n", npoints);
  std::printf("   largest weighted error          %s\n", figure(al.max_error, 10).c_str());
  std::printf("   alternating points reaching it  %d of the %d the length needs (nfcns + 1 = %d + 1),\n"
              "                                   within %.2g\n",
              al.reaching, al.required, nfcns, al.tolerance);
  if (al.best_level > 0.0) {
    std::printf("   best alternating level          %.10f (%d points of alternating sign reach it)\n",
                al.best_level, al.required);
    std::printf("   largest / best alternating      %.6f (1 = equiripple; the optimum lies between the two)\n",
                al.ratio);
  } else {
    std::printf("   best alternating level          none: the error does not change sign %d times\n",
                al.required - 1);
    std::printf("   largest / best alternating      infinite\n");
  }
  if (al.best_level > 0.0) {
    std::printf("   between the grid points         largest weighted error %s, %s times the best level\n",
                figure(between.max_error, 10).c_str(), figure(between.max_error / al.best_level, 6).c_str());
  } else {
    std::printf("   between the grid points         largest weighted error %s\n", figure(between.max_error, 10).c_str());
  }
  if (al.equiripple) {
    std::printf(" verdict: equiripple, optimal for this length and these bands\n");
  } else if (al.best_level > 0.0) {
    std::printf(" verdict: NOT EQUIRIPPLE: only %d of %d alternating points reach the largest error, which is %.4f "
                "times the best alternating level\n",
                al.reaching, al.required, al.ratio);
  } else {
    std::printf(" verdict: NOT EQUIRIPPLE: only %d of %d alternating points reach the largest error, and no %d "
                "points alternate at all\n",
                al.reaching, al.required, al.required);
  }
}

// Bands asking for a nonzero value where the symmetry holds the amplitude at zero.
void print_forced_zero_notes(const DesignReport& rep, int symmetry_case) {
  for (size_t b = 0; b < rep.bands.size(); ++b) {
    const ReportBand& band = rep.bands[b];
    if (rep.type == FilterType::kDifferentiator) continue;  // D(0) = 0 already
    const bool zero_at_0 = (symmetry_case == 3 || symmetry_case == 4) && band.lower <= 0.0;
    const bool zero_at_half = (symmetry_case == 2 || symmetry_case == 3) && band.upper >= 0.5;
    if (band.value != 0.0 && (zero_at_0 || zero_at_half)) {
      std::printf(" note: band %zu asks for %g at f = %s, where this symmetry holds the gain at 0; its error "
                  "there is %g times the weight\n",
                  b + 1, band.value, zero_at_0 ? "0" : "0.5", std::fabs(band.value));
    }
  }
}

int run(const Options& o) {
  const CoeffFile file = read_coeff_file(o.impulse);
  DesignReport rep;
  const bool have_report = !o.report.empty();
  if (have_report) {
    rep = read_design_report(o.report);
    check_agreement(file, rep, o);
  }
  const Symmetry sym = detect_symmetry(file.taps, have_report && rep.antisymmetric);
  if (sym.symmetry_case == 0) throw InputError(o.impulse, "not a linear-phase response: " + sym.problem);
  if (have_report && sym.antisymmetric != rep.antisymmetric) {
    throw InputError(o.impulse, "does not match report " + o.report + ": the file is " +
                                    (sym.antisymmetric ? "antisymmetric" : "symmetric") + ", the report " +
                                    (rep.antisymmetric ? "antisymmetric" : "symmetric"));
  }
  const std::vector<double>& taps = have_report ? rep.taps : file.taps;
  const int n = static_cast<int>(taps.size());
  const int nfcns = basis_count(n, sym.antisymmetric);

  std::printf("firresp: %s%s%s\n\n", o.impulse.c_str(), have_report ? ", report " : "", o.report.c_str());
  std::printf(" filter length        %d\n", n);
  std::printf(" symmetry             %s, %d basis functions\n", case_name(sym.symmetry_case), nfcns);
  if (have_report) {
    std::printf(" filter type          %s\n", type_name(rep.type));
    std::printf(" coefficients         file and report agree to the file's decimals; analysed with the report's "
                "10 digits\n");
    std::printf(" exchange             %s\n", passes_text(rep).c_str());
  }
  const double a0 = amplitude(taps, sym.antisymmetric, 0.0), ah = amplitude(taps, sym.antisymmetric, 0.5);
  const int c = sym.symmetry_case;
  if (c == 3 || c == 4) {
    std::printf(" gain at f = 0        0  (held at zero by the antisymmetry)\n");
  } else {
    std::printf(" gain at f = 0        %.9f  (%s)\n", a0, db_text(a0).c_str());
  }
  if (c == 2 || c == 3) {
    std::printf(" gain at f = 0.5      0  (held at zero by the %s)\n", c == 2 ? "symmetry" : "antisymmetry");
  } else {
    std::printf(" gain at f = 0.5      %.9f  (%s)\n", ah, db_text(ah).c_str());
  }
  std::printf(" evaluated at         %d points from 0 to 0.5\n", o.points);

  PlotInput plot;
  plot.title = o.impulse + ": length " + std::to_string(n) + ", " + case_name(sym.symmetry_case);
  for (int k = 0; k < o.points; ++k) {
    const double f = 0.5 * k / (o.points - 1);
    plot.f.push_back(f);
    plot.a.push_back(amplitude(taps, sym.antisymmetric, f));
  }
  std::vector<ErrorPoint> err;
  if (have_report) {
    std::vector<double> deltas(taps.size());
    for (size_t j = 0; j < taps.size(); ++j) {
      deltas[j] = rep.tap_digits[j] > 0 ? 0.5 * std::fabs(taps[j]) * std::pow(10.0, 1 - rep.tap_digits[j]) : 0.0;
    }
    int density = rep.grid_density;
    std::string density_note = "from the report's \"Grid =\" line";
    if (density == 0) {
      density = infer_grid_density(rep, sym.symmetry_case);
      density_note = "the smallest that holds the extremal frequencies";
      if (density == 0) {
        density = 16;
        density_note = "assumed: the report has no \"Grid =\" line and no grid holds its extremal frequencies";
      }
    }
    const BandPoints grid = design_grid(rep, sym.symmetry_case, density);
    if (rep.grid_density != 0 && !rep.extremal_frequencies.empty() && !grid_holds_extremals(rep, grid)) {
      density_note += "; NOTE: the extremal frequencies are not all on this grid";
    }
    std::printf(" design grid          density %d (%s), %zu points\n", density, density_note.c_str(), grid.size());
    const std::vector<ErrorPoint> on_grid = weighted_error(taps, deltas, sym.antisymmetric, rep, grid);
    err = weighted_error(taps, deltas, sym.antisymmetric, rep, sample_points(rep, o.points));
    print_bands(rep, band_results(on_grid, rep.bands.size()), band_results(err, rep.bands.size()), o.points);
    print_forced_zero_notes(rep, sym.symmetry_case);
    const Alternation al = check_alternation(on_grid, nfcns + 1);
    print_alternation(al, on_grid.size(), nfcns, check_alternation(err, nfcns + 1));
    plot.report = &rep;
    plot.error = &err;
    plot.dev = rep.bands[0].deviation * rep.bands[0].weight;
  } else {
    std::printf("\n no report: give --report FILE (firdesign's saved output) to check the bands and the alternation\n");
  }

  if (!o.svg.empty()) {
    const std::string svg = svg_plot(plot);
    std::FILE* f = std::fopen(o.svg.c_str(), "wb");
    if (f == nullptr) throw InputError(o.svg, std::string("cannot create: ") + std::strerror(errno));
    const bool written = std::fwrite(svg.data(), 1, svg.size(), f) == svg.size();
    if (std::fclose(f) != 0 || !written) throw InputError(o.svg, "cannot write the picture");
    std::printf("\n picture              %s\n", o.svg.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  try {
    if (!parse_options(argc, argv, o)) {
      std::fputs(kUsage, stdout);
      return 0;
    }
  } catch (const UsageError& e) {
    std::fprintf(stderr, "firresp: %s (firresp --help shows the usage)\n", e.message.c_str());
    return 2;
  }
  try {
    return run(o);
  } catch (const InputError& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "firresp: %s\n", e.what());
    return 1;
  }
}
