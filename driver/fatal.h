// End of the run: the fatal stop, and the check that the report reached standard output.
#pragma once

namespace fir {

// Prints the message and "...now exiting to system...", flushes and exits with status 1.
[[noreturn]] void rerror(const char* error_text);

// Flushes standard output; false when any of it was lost (a full device, a closed descriptor).
bool stdout_written();

// Flushes standard output and returns `status`, or 1 after "Cannot write standard output" on
// standard error when any of the output was lost (a full device, a closed descriptor).
int output_status(int status);

}  // namespace fir
