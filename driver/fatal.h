// Fatal stop of the run.
#pragma once

namespace fir {

// Prints the message and "...now exiting to system...", flushes and exits with status 1.
[[noreturn]] void rerror(const char* error_text);

}  // namespace fir
