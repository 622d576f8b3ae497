/*
 * Declares firopt's command-line options with CLI11, binds each to a field of CommandLine, and
 * runs the parse through cli::parse, whose outcome is returned. The help text states ranges and
 * syntax, but no value is range-checked in this function.
 */
#include "firopt/command_line.h"

#include <CLI/CLI.hpp>

#include "cli/names.h"
#include "firopt/request.h"

namespace firopt {

namespace {

// FIRDESIGN_VERSION must expand to a string literal, since it is joined to "firopt " by
// adjacent-literal concatenation.
constexpr const char* kVersion = "firopt " FIRDESIGN_VERSION;

// Shown at the top of --help.
const char* const kDescription =
    "Designs a linear-phase FIR filter by the Remez exchange algorithm (equiripple, minimax) and\n"
    "writes its coefficients at full precision.";

// A footer printed after the option list in --help. The exit statuses and band syntax it describes
// are documentation only: nothing in this function enforces them.
const char* const kExamples =
    "Edges are in cycles per sample (0 to 0.5), or in Hz with --fs (0 to RATE/2). Bands are\n"
    "given in ascending order; they may touch but not overlap.\n"
    "\n"
    "A band may carry a target in place of its weight: dev=T (the largest error allowed; for a\n"
    "differentiator band of nonzero slope s, relative: |A(f) - s f| <= T s f), ripple=R (dB peak\n"
    "to peak, a band of nonzero value) or atten=A (dB below the largest value, a differentiator's\n"
    "slope x upper edge, a band of value 0); then every band carries one. The filter's own response is judged against "
    "them, and\n"
    "--taps auto finds the shortest length that meets them.\n"
    "\n"
    "Exit status: 0 designed; 3 designed with a warning (on stderr); 4 a target missed (with\n"
    "--taps auto: no length meets them, nothing written); 1 the design was refused, a quantized\n"
    "coefficient does not fit 32 bits, or the output could not be written; 2 bad usage or a bad\n"
    "value.\n"
    "\n"
    "Examples:\n"
    "  firopt --taps 24 --band 0,0.08,1 --band 0.16,0.5,0\n"
    "      lowpass, 24 coefficients on standard output, one per line\n"
    "  firopt --taps 63 --fs 48000 --band 0,4000,1 --band 6000,24000,0,10 \\\n"
    "         --format c --name lowpass --output lowpass.h\n"
    "      lowpass in Hz, stopband weighted 10, as a C array in lowpass.h\n"
    "  firopt --taps 32 --type differentiator --band 0,0.5,1 --format json\n"
    "      differentiator of slope 1, with the deviation and extremal frequencies in JSON\n"
    "  firopt --taps 20 --type hilbert --band 0.05,0.5,1 --format csv\n"
    "      Hilbert transformer, the coefficients as CSV\n"
    "  firopt --taps auto --fs 96000 --band 0,20000,1,ripple=0.1 --band 24000,48000,0,atten=80\n"
    "      the shortest anti-aliasing lowpass: 0.1 dB of passband ripple, 80 dB of attenuation\n"
    "  firopt --taps auto --quantize 15 --band 0,0.2,1,ripple=0.5 --band 0.25,0.5,0,atten=60 \\\n"
    "         --format c --name lowpass\n"
    "      the same as int16_t integers with 15 fractional bits, the length grown until they meet";

}  // namespace

cli::Outcome read_command_line(int argc, const char* const argv[], CommandLine& line, std::ostream& out) {
  CLI::App app(kDescription, "firopt");
  app.footer(kExamples);
  app.set_version_flag("--version", kVersion, "Print the version and exit");
  // Sets the width of the option-name column in --help.
  app.get_formatter()->column_width(28);

  // The bounds come from kMinTaps and kMaxTaps, so the help follows those constants.
  const std::string taps_help = "Filter length, " + std::to_string(kMinTaps) + " to " + std::to_string(kMaxTaps) +
                                ", or auto: the shortest that meets the bands' targets";
  app.add_option("--taps", line.taps, taps_help)->option_text("N");
  app.add_option("--type", line.type, cli::names_in_words(kTypeNames, " (default)"))->option_text("TYPE");
  // expected(1) makes each --band take exactly one word, allow_extra_args(false) stops it
  // swallowing the next word, and take_all keeps every occurrence in line.bands rather than only
  // the last.
  app.add_option("--band", line.bands,
                 "A band: edges, gain (a differentiator's slope), weight (default 1) or a target "
                 "(dev=T, ripple=R, atten=A); gain and weight may be expressions in f; repeat for each band")
      ->option_text("LO,HI,VALUE[,WEIGHT|TARGET]")
      ->expected(1)
      ->allow_extra_args(false)  // one band per --band: a stray word after it is an error
      ->take_all();
  // This only binds the file name; merging the file with the options given here is not done in
  // this function.
  app.add_option("--request", line.request,
                 "A design from a JSON request (or a JSON firopt wrote); the options given here win over the file's")
      ->option_text("FILE");
  app.add_option("--grid", line.grid, "Grid density, 1 to 1024 (default 16)")->option_text("D");
  app.add_option("--fs", line.fs, "Sampling rate: edges in Hz, 0 to RATE/2")->option_text("RATE");
  app.add_option("--format", line.format, cli::names_in_words(kFormatNames, " (default)"))->option_text("FORMAT");
  app.add_option("--output", line.output, "Write to FILE, in full or not at all (default: standard output)")
      ->option_text("FILE");
  app.add_option("--name", line.name,
                 "Name of the C array (default fir_coefficients): a C identifier, not a keyword or a standard "
                 "name")
      ->option_text("NAME");
  app.add_option("--ctype", line.ctype,
                 "Type of the C array's floating-point coefficients: " + cli::names_in_words(kCTypeNames, " (default)"))
      ->option_text("TYPE");
  // A coefficient h is written as the integer k with h = k 2^-B; with B = 15, h = 0.5 becomes k =
  // 16384.
  app.add_option("--quantize", line.quantize,
                 "Coefficients as integers k, h = k 2^-B (B from 1 to 31), targets judged on them")
      ->option_text("B");
  // A flag, so it takes no value and line.classic is set when it appears; the help's tap limit
  // follows kMaxClassicTaps.
  app.add_flag("--classic", line.classic,
               "The console program's numerics, to its last digit: optimal on the grid only, up to " +
                   std::to_string(kMaxClassicTaps) + " taps");

  // Nothing declared above takes effect until this call runs the app on argv; `out` is passed
  // through with it.
  return cli::parse(app, argc, argv, out);
}

}  // namespace firopt
