// Reading a program's command line with CLI11, as every program here reads it (GNU style):
// --help and --version print to standard output with status 0 (1 when it cannot be written); a
// usage error is one line, without the program's name, which the program prints on standard
// error prefixed with it, with status 2. An option not known is named with the option it
// resembles, if any: "unknown option --tap; did you mean --taps?" (see suggestion.h).
#pragma once

#include <iosfwd>
#include <string>

namespace CLI {
class App;
}

namespace cli {

constexpr int kUsageStatus = 2;  // bad usage

// What became of reading the command line.
struct Outcome {
  enum Kind { kRead, kHelpOrVersion, kUsageError } kind = kRead;
  int status = 0;             // the exit status when not kRead
  std::string message;        // kUsageError: the one-line message, as CLI11 words it or as above
  std::string missing_value;  // kUsageError: the option, as typed, whose value is missing, if that is the error
};

// Parses argv into the options declared on `app`; --help and --version are printed here, on
// `out` (standard output for a program).
Outcome parse(CLI::App& app, int argc, const char* const argv[]);
Outcome parse(CLI::App& app, int argc, const char* const argv[], std::ostream& out);

}  // namespace cli
