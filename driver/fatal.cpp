#include "driver/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace fir {

void rerror(const char* error_text) {
  std::printf("%s\n", error_text);
  std::fputs("...now exiting to system...\n", stdout);
  std::exit(output_status(1));
}

int output_status(int status) {
  // The error flag stays set from the first failed write, so one look at the end sees them all.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fputs("Cannot write standard output\n", stderr);
    return 1;
  }
  return status;
}

}  // namespace fir
