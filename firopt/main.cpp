// firopt: one equiripple linear-phase FIR design from the command line, its coefficients written
// at full precision in the format asked for.
//
// Status: 0 designed, converged and accurate (with targets: meeting them); 3 designed with a
// warning; 4 a target missed (a fixed length: still written; --taps auto: no length meets them,
// nothing written); 1 the engine refused the design, a quantized coefficient does not fit 32
// bits (or one is beyond float with --ctype float), or the output could not be written; 2 bad
// usage or a bad value (nothing runs).
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "firopt/run.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  // std::cout and std::cerr write through C's stdout and stderr (synchronised with stdio): each
  // message reaches stderr at once, standard output when run() flushes it.
  return firopt::run(args, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
}
