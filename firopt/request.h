// A design request: the command line's values checked and turned into the engine's terms.
//
// Every rule is checked before anything runs; the first broken one gives a single line naming
// the option, the value and the rule. With --fs the edges are in Hz and each becomes
// edge / RATE, that one division, so that the design is the one the same edges in cycles per
// sample would give.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/names.h"
#include "engine/requirements.h"
#include "firopt/command_line.h"
#include "firopt/targets.h"

namespace firopt {

// The range of lengths accepted; the one place that sets it.
constexpr int kMinTaps = 3;
constexpr int kMaxTaps = 4095;
constexpr int kMaxClassicTaps = 128;  // the console program's limit, which --classic keeps
constexpr int kMinGrid = 1;
constexpr int kMaxGrid = 1024;

constexpr int kUsageStatus = cli::kUsageStatus;  // bad usage or a bad value

enum class Format { kText, kCsv, kJson, kC };

// The names of --type and --format, the default first: read, printed and listed from here.
inline constexpr cli::Named<fir::FilterType> kTypeNames[] = {{fir::FilterType::kBandpass, "bandpass"},
                                                             {fir::FilterType::kDifferentiator, "differentiator"},
                                                             {fir::FilterType::kHilbert, "hilbert"}};
inline constexpr cli::Named<Format> kFormatNames[] = {
    {Format::kText, "text"}, {Format::kCsv, "csv"}, {Format::kJson, "json"}, {Format::kC, "c"}};

// The element type of the C header's array of floating-point coefficients (--ctype).
enum class CType { kDouble, kFloat };
inline constexpr cli::Named<CType> kCTypeNames[] = {{CType::kDouble, "double"}, {CType::kFloat, "float"}};

// A band's VALUE and WEIGHT as typed when they were expressions (empty for a plain number).
struct BandText {
  std::string value, weight;
};

struct Request {
  fir::Requirements req;         // frequencies in cycles per sample
  std::vector<fir::Band> given;  // the bands as typed (Hz with --fs; curves in cycles per sample)
  std::vector<BandText> texts;   // one per band
  std::optional<double> fs;      // the sampling rate, with --fs
  Format format = Format::kText;
  std::string output;  // empty: standard output
  std::string name = "fir_coefficients";
  CType ctype = CType::kDouble;  // --ctype: the C array's type (integers with --quantize)
  bool classic = false;          // the console's exchange on the grid instead of the refined one
  std::vector<Target> targets;   // one per band, or none (then the weights are as given)
  bool auto_taps = false;        // --taps auto: the shortest length meeting the targets
  std::optional<int> frac_bits;  // --quantize B

  int max_taps() const { return classic ? kMaxClassicTaps : kMaxTaps; }
  std::vector<bool> relative() const;  // per band: a target relative to the slope times f
};

struct Checked {
  std::optional<Request> request;  // set when every rule holds
  std::string message;             // otherwise the broken rule, one line
};

Checked check_request(const CommandLine& line);

const char* type_name(fir::FilterType type);  // "bandpass", "differentiator", "hilbert"

}  // namespace firopt
