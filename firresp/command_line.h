// The command line of firresp, read with CLI11 as firopt's is (cli/command_line.h): --help and
// --version on standard output, a usage error as one line with status 2, an option not known
// named with the one it resembles. The values are then checked here: a file name is not empty,
// --points is a whole number in range, one impulse file at most, and --design comes alone;
// --type, --fs, --grid and --quantize come with --band.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace firresp {

constexpr int kDefaultPoints = 2048;
constexpr int kMaxPoints = 1000000;

struct Options {
  std::string impulse = "impulse.rmz";
  std::string design, report, svg, csv;  // empty: not given
  bool json = false;
  int points = kDefaultPoints;
  // Bands given here, for a coefficient list: the words as typed, checked by firopt's rules.
  std::vector<std::string> bands;
  std::optional<std::string> type, fs, grid, quantize;
};

cli::Outcome read_command_line(int argc, const char* const argv[], Options& o);

}  // namespace firresp
