// The impulse response file "impulse.rmz".
#pragma once

#include "engine/design.h"

namespace fir {

extern const char* const kImpulseFileName;

// Writes all nfilt coefficients, the half response r.half and its mirror, as "%f " values with CR LF after
// every fourth value of each half. Returns the exit status of the run: 0 when the file is
// written and closed, 1 when it cannot be opened, 255 when a write or the close fails (each
// failure with its message on standard output). The file is replaced in full or not at all: a
// failure leaves the previous impulse.rmz as it was.
int write_impulse_file(const Result& r);

}  // namespace fir
