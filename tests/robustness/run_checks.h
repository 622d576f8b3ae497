// What every run of firdesign must satisfy, whatever its input: used by the random-input
// campaign and by the replay of the fuzzing corpus.
#pragma once

#include <string>

#include "tests/support/run_program.h"

namespace firtest {

// Content placed as "impulse.rmz" before every run: a run that stops with status 1 must leave it
// as it is; one that ends with 0 must have replaced it with the design.
extern const char* const kSentinelFile;

// Time bound of one run; the heaviest legal design takes a few tens of milliseconds.
constexpr double kRunBound = 20.0;

// Runs the program on `input` in a fresh folder holding the sentinel file.
RunResult run_guarded(const std::string& input);

// Empty when the run keeps every rule, else what it broke:
//  - it ended by itself within the bound, with status 0, 1 or 255 and nothing on stderr;
//  - status 1: standard output ends with the fatal-exit line, the sentinel file is untouched;
//  - status 0: the report is complete, its H( j) lines are finite and number nfcns for the
//    echoed length and type, and impulse.rmz holds exactly nfilt finite numbers, mirror
//    symmetric (bandpass) or antisymmetric (other types, centre 0 for odd lengths), each the
//    report's coefficient rounded to six decimals.
std::string check_run(const RunResult& r);

// The input as a C string literal (printable ASCII kept, everything else escaped), for replay
// with printf.
std::string escape(const std::string& input);

}  // namespace firtest
