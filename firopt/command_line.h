// The command line of firopt, read with CLI11 into the words as typed. Nothing is judged here
// but the shape of the line (known options, a value after each); the values are checked by
// check_request (request.h), so that every message has the same form.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace firopt {

struct CommandLine {
  std::optional<std::string> taps, type, grid, fs, format, output, name, quantize;
  std::vector<std::string> bands;  // every --band, in the order given
  bool classic = false;            // --classic: the console program's numerics
};

// What became of reading the command line.
struct ReadOutcome {
  enum Kind { kRead, kHelpOrVersion, kUsageError } kind = kRead;
  int status = 0;         // the exit status when not kRead
  std::string message;    // kUsageError: the one-line message, without the program's name
};

// Reads argv. --help and --version are printed to standard output here (status 0).
ReadOutcome read_command_line(int argc, const char* const argv[], CommandLine& line);

}  // namespace firopt
