// The engine's fixed numbers, in one place, as the exact doubles the method uses.
#pragma once

namespace fir {

// Capacities of the default workspace (Workspace()). Arrays are used from index 1; element 0
// exists and is never used.
constexpr int kTapSlots = 128;    // taps of the longest filter it designs
constexpr int kCoefSlots = 67;    // nfcns <= 64, highest index nfcns + 2 = 66
constexpr int kGridSlots = 1057;  // grid points 1..1056

constexpr double kPi = 3.141592653589793;     // nearest double to pi
constexpr double kTwoPi = 6.283185307179586;  // nearest double to 2 pi
constexpr double kZeroGuard = 1.0e-24;        // stands in for an exact 0.0 divisor
constexpr double kMinSlope = 0.0001;          // differentiator weight is divided by f from here
constexpr double kEndMargin = 1.00001;        // a candidate beyond an end must beat this factor
constexpr double kCloseAbscissa = 1.0e-6;     // sample this close to an extremal abscissa takes its y
constexpr double kRecoveryMargin = 1.01;      // recovered error may exceed dev by 1 % ...
constexpr double kRecoveryFloor = 1.0e-6;     // ... plus this fraction of max |des|, times |wt|
constexpr int kMaxPasses = 25;                // exchange passes before giving up

}  // namespace fir
