/*
 * Reads firresp's command line with CLI11, writing each option straight into Options, then checks
 * how the options combine. cli::parse runs first. Help, version and parse errors return unchanged,
 * except that a missing value gets its own message. After that come the empty-value check, the
 * --points range, the file count, and the rules among --design, --report and --band. Each refusal
 * returns a usage-error outcome with cli::kUsageStatus.
 */
#include "firresp/command_line.h"

#include <CLI/CLI.hpp>
#include <utility>
#include <vector>

#include "firresp/input_error.h"

namespace firresp {

namespace {

// FIRDESIGN_VERSION must expand to a string literal for this concatenation to compile.
constexpr const char* kVersion = "firresp " FIRDESIGN_VERSION;

const char kUsage[] =
    "Usage: firresp [--report FILE] [--svg FILE] [--csv FILE] [--json] [--points N] [IMPULSE_FILE]\n"
    "       firresp --design FILE [--svg FILE] [--csv FILE] [--json] [--points N]\n"
    "       firresp --band LO,HI,VALUE[,WEIGHT|TARGET] ... [--type TYPE] [--fs RATE] [--grid D]\n"
    "               [--quantize B] [--svg FILE] [--csv FILE] [--json] [--points N] FILE\n"
    "Frequency response of a linear-phase FIR filter written by firdesign or firopt, and whether it\n"
    "is the equiripple (minimax) optimum of its length.\n"
    "\n"
    "  IMPULSE_FILE    the coefficients, as firdesign writes them (default: impulse.rmz); this\n"
    "                  filter, with the file's rounding, is the one judged\n"
    "  --report FILE   firdesign's saved standard output: the bands, the grid density and the\n"
    "                  10-digit coefficients; the file's filter and the report's are both analysed\n"
    "                  band by band, and the verdict says whether the file's filter is optimal:\n"
    "                  optimal, exact, NOT EQUIRIPPLE, undecided (coefficients too coarse),\n"
    "                  conflicting bands, or not a minimax problem (a negative weight)\n"
    "  --design FILE   a design as firopt --format json writes it, instead of IMPULSE_FILE and\n"
    "                  --report: its full-precision coefficients are judged against its bands\n"
    "                  (edges in Hz divided by its fs), grid density and deviation, allowing only\n"
    "                  for the rounding of doubles, on its grid and its extremal frequencies;\n"
    "                  a shaped band (an expression in f) against its own curve\n"
    "  --band LO,HI,VALUE[,WEIGHT|TARGET]\n"
    "                  a band, as firopt takes it (repeat for each band; a target is dev=T,\n"
    "                  ripple=R or atten=A; VALUE and WEIGHT may be expressions in f): FILE is\n"
    "                  then any list of coefficients, as firopt writes them (text or CSV) or\n"
    "                  one number after another, judged against these bands on a grid laid as\n"
    "                  firopt lays it\n"
    "  --type TYPE     with --band: bandpass (default), differentiator or hilbert\n"
    "  --fs RATE       with --band: the sampling rate; edges in Hz, and every frequency shown in Hz\n"
    "  --grid D        with --band: the grid density, 1 to 1024 (default 16)\n"
    "  --quantize B    with --band: FILE holds integers k, the filter k 2^-B (B from 1 to 31)\n"
    "  --svg FILE      also draw the response, the error and the impulse response (SVG)\n"
    "  --csv FILE      also write the judged filter on the evaluation points as CSV:\n"
    "                  frequency,amplitude,db,weighted_error (frequency_hz first, with a\n"
    "                  sampling rate)\n"
    "  --json          print the analysis as one JSON object instead of the text\n"
    "  --points N      frequencies from 0 to 0.5 at which to evaluate, 2 to 1000000 (default\n"
    "                  2048); the band edges and the design grid are always added\n"
    "  --help          print this text\n"
    "  --version       print the version\n"
    "\n"
    "Limits: an input file of at most 1 MiB (1048576 bytes; firopt's longest design, 4095\n"
    "taps, takes about 170 kB), a filter of at most 4096 coefficients; from a report at most\n"
    "10 bands and a design grid of at most 1056 points; from firopt's JSON any number of bands,\n"
    "ascending and touching at most as firopt writes them, and a grid density of 1 to 1024:\n"
    "the grid has at most density x nfcns points plus two per band (4095 taps at density 1024:\n"
    "2097152 points, about 40 s of CPU and 600 MB with --csv; at density 16, 32768 points,\n"
    "about 3 s).\n"
    "The pictures and the CSV file never replace an input file; each is replaced whole or left\n"
    "as it was.\n"
    "\n"
    "Exit status: 0 an analysis was made, whatever its verdict; 1 bad or unreadable input, an\n"
    "output that cannot be written (standard output included); 2 bad usage.\n";

// Only digits are allowed, so a sign, space or "+5" is refused before parse_whole runs. The range
// is 2..kMaxPoints: "2048" sets n to 2048, and "1" leaves n unchanged and returns false.
bool parse_points(const std::string& s, int& n) {
  long long v = 0;
  if (s.find_first_not_of("0123456789") != std::string::npos || !parse_whole(s, v)) return false;
  if (v < 2 || v > kMaxPoints) return false;
  n = static_cast<int>(v);
  return true;
}

cli::Outcome refused(const std::string& message) {
  cli::Outcome outcome;
  outcome.kind = cli::Outcome::kUsageError;
  outcome.status = cli::kUsageStatus;
  outcome.message = message;
  return outcome;
}

}  // namespace

cli::Outcome read_command_line(int argc, const char* const argv[], Options& o) {
  CLI::App app("", "firresp");
  // Every help mode prints the fixed kUsage text, not CLI11's generated help.
  app.formatter_fn([](const CLI::App*, const std::string&, CLI::AppFormatMode) { return std::string(kUsage); });
  app.set_version_flag("--version", kVersion);

  // Each option's words as typed, checked below; given twice, the last one counts.
  struct Valued {
    const char* name;
    std::string* value;
  };
  std::string points;
  // These string options are checked after parsing for an empty value; --points is read into a
  // string here and converted only once parse_points accepts it.
  const Valued valued[] = {
      {"--design", &o.design}, {"--report", &o.report}, {"--svg", &o.svg}, {"--csv", &o.csv}, {"--points", &points}};
  for (const Valued& v : valued) {
    app.add_option(v.name, *v.value)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  }
  app.add_flag("--json", o.json);
  // Each --band takes exactly one word, and repeated --band options accumulate in o.bands in
  // command-line order instead of the last one winning.
  app.add_option("--band", o.bands)->expected(1)->allow_extra_args(false)->take_all();
  app.add_option("--type", o.type)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_option("--fs", o.fs)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_option("--grid", o.grid)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_option("--quantize", o.quantize)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  std::vector<std::string> files;
  // The positional collects any number of words, so a second file can be refused below with a
  // message naming both.
  app.add_option("IMPULSE_FILE", files);

  cli::Outcome outcome = cli::parse(app, argc, argv);
  // Only the message changes here; the outcome's kind and status stay as cli::parse set them.
  if (!outcome.missing_value.empty()) outcome.message = "option " + outcome.missing_value + " needs a value";
  if (outcome.kind != cli::Outcome::kRead) return outcome;

  for (const Valued& v : valued) {
    // An option given with an empty word, such as --svg "", counts as given but without a value.
    if (app.count(v.name) > 0 && v.value->empty()) return refused("option " + std::string(v.name) + " needs a value");
  }
  if (app.count("--points") > 0 && !parse_points(points, o.points)) {
    return refused("--points needs a whole number from 2 to " + std::to_string(kMaxPoints) + ", not '" + points + "'");
  }
  if (files.size() > 1) return refused("more than one impulse file: '" + files[0] + "' and '" + files[1] + "'");
  // A design brings its own coefficients and bands.
  if (!o.design.empty() && !files.empty()) {
    return refused("--design brings its own coefficients: no impulse file '" + files[0] + "' with it");
  }
  if (!o.design.empty() && !o.report.empty()) return refused("--design brings its own bands: no --report with it");
  // Without --band, the options that describe bands are refused; they are optionals, so has_value
  // tells whether they were given at all.
  if (o.bands.empty()) {
    const std::pair<const char*, const std::optional<std::string>*> with_band[] = {
        {"--type", &o.type}, {"--fs", &o.fs}, {"--grid", &o.grid}, {"--quantize", &o.quantize}};
    for (const auto& w : with_band) {
      if (w.second->has_value()) return refused(std::string(w.first) + " describes bands: give them with --band");
    }
  } else {
    if (!o.design.empty()) return refused("--design brings its own bands: no --band with it");
    if (!o.report.empty()) return refused("--report brings its own bands: no --band with it");
    if (files.empty()) return refused("--band judges a list of coefficients: give its FILE");
  }
  // o.impulse is assigned only when a file is named, so otherwise it keeps the value Options
  // already held.
  if (!files.empty()) o.impulse = files[0];
  return outcome;
}

}  // namespace firresp
