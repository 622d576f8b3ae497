// firopt's whole run as a function: the words of its command line in; what it writes on standard
// output and standard error, and its exit status, out. Files named by --output are written as
// the program writes them. The program (main.cpp) passes its real streams; the page built for
// the web captures both as text.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace firopt {

class DesignWatch;  // candidate.h

// Runs firopt on `args`, the words after the program's name, writing its standard output to
// `out` and its messages to `err`; returns the exit status (see main.cpp). `terminal`: `err` is
// a terminal, where a long design and --taps auto keep a line of progress rewritten in place.
// `watch`, if given, is told of each length designed and of its exchange's passes as they go (the
// page's progress); it changes nothing of what is designed or written.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool terminal,
        DesignWatch* watch = nullptr);

// One run with both streams captured.
struct Run {
  int status = 0;
  std::string out, err;
};
Run run(const std::vector<std::string>& args, DesignWatch* watch = nullptr);

}  // namespace firopt
