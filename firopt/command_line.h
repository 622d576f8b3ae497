// The command line of firopt, read with CLI11 into the words as typed. Nothing is judged here
// but the shape of the line (known options, a value after each); the values are checked by
// check_request (request.h), so that every message has the same form.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace firopt {

struct CommandLine {
  std::optional<std::string> taps, type, grid, fs, format, output, name, quantize, ctype;
  std::vector<std::string> bands;      // every --band, in the order given
  std::optional<std::string> request;  // --request FILE
  // For bands read from a request: how a message names each ("--request F: band 2"); empty for --band.
  std::vector<std::string> band_labels;
  bool classic = false;  // --classic: the console program's numerics
};

// Reads argv. --help and --version are printed to `out` here (status 0); a usage error comes
// back as one line, an option not known named with the one it resembles.
cli::Outcome read_command_line(int argc, const char* const argv[], CommandLine& line, std::ostream& out);

}  // namespace firopt
