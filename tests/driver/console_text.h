// The console texts of the driver, written out once for the tests of this folder, and small
// builders of typed replies and of the expected dialogue and echo.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/optimality.h"
#include "tests/support/run_program.h"

namespace drvtest {

inline const std::string kBanner = "  ...   REMEZ EXCHANGE FIR FILTER DESIGN PROGRAM ... \n\n";

inline const std::string kMenu =
    "Select 1 to 5:   ---  then press ENTER\n"
    "1:  EXAMPLE1 --- LOWPASS FILTER\n"
    "2:  EXAMPLE2 --- BANDPASS FILTER\n"
    "3:  EXAMPLE3 --- DIFFERENTIATOR\n"
    "4:  EXAMPLE4 --- HILBERT TRANSFORMER\n"
    "5:  KEYBOARD --- GET INPUT PARAMETERS FROM KEYBOARD\n"
    "\n";

inline const std::string kExit = "...now exiting to system...\n";

// Up to and including the reply to the four integers.
inline const std::string kInstructions =
    "Filter types are:  1=Bandpass, 2=Differentiator, 3=Hilbert\n"
    "Input: # coeff, Filter type, # bands, Grid density\n"
    "Use tab, space, or return to separate each input ...\n";

// Printed after the four integers: two empty lines, the heading and the diagram.
inline const std::string kDiagram =
    "\n"
    "\n"
    "Band and edge (corner) definition:\n"
    "\n"
    "Edge #:  1   2   3     4   5           6\n"
    "Band #:    1        2           3\n"
    "        |        -------\n"
    "        |       *       *\n"
    "    Mag |      *         *\n"
    "        |     *           *\n"
    "        |-----             -------------\n"
    "        |_______________________________\n"
    "                 Frequency\n";

inline std::string fmt(const char* f, long long a) {
  char b[128];
  std::snprintf(b, sizeof b, f, a);
  return b;
}

inline std::string edge_prompt(int i) { return fmt("Input edge frequency for edge (corner) # %lld:\n", i); }
inline std::string band_prompt(int i) { return fmt("Input gain, weight of band # %lld:", i); }

// The whole dialogue for a band count typed as `nbands`, as seen when no reply is refused.
inline std::string dialogue(int nbands) {
  std::string s = kInstructions + kDiagram;
  const long long jb = 2LL * nbands;
  s += fmt("Now inputting edge (corner) frequencies for %lld band edges\n", jb);
  for (int i = 1; i <= jb; ++i) s += edge_prompt(i);
  for (int i = 1; i <= nbands; ++i) s += band_prompt(i) + "\n";
  return s;
}

// The shortest decimal that reads back as v, so typed replies carry exactly the test's doubles.
inline std::string decimal(double v) {
  char b[64];
  for (int prec = 1; prec <= 17; ++prec) {
    std::snprintf(b, sizeof b, "%.*g", prec, v);
    if (std::strtod(b, nullptr) == v) break;
  }
  return b;
}

// Keyboard replies for a design: "5", the four integers, the edges, then gain and weight.
inline std::string typed(int nfilt, int jtype, int nbands, int lgrid, const std::vector<firtest::BandValues>& bands) {
  std::string s = "5\n" + std::to_string(nfilt) + " " + std::to_string(jtype) + " " + std::to_string(nbands) + " " +
                  std::to_string(lgrid) + "\n";
  for (const auto& b : bands) s += decimal(b.lower) + "\n" + decimal(b.upper) + "\n";
  for (const auto& b : bands) s += decimal(b.value) + " " + decimal(b.weight) + "\n";
  return s;
}
inline std::string typed(int nfilt, int jtype, int lgrid, const std::vector<firtest::BandValues>& bands) {
  return typed(nfilt, jtype, static_cast<int>(bands.size()), lgrid, bands);
}

// The echo of corrected parameters.
inline std::string echo(int nfilt, int jtype, int nbands, int lgrid, const std::vector<firtest::BandValues>& bands) {
  char b[256];
  std::snprintf(b, sizeof b, "#coeff = %d\nType = %d\n#bands =  %d\nGrid = %d\n", nfilt, jtype, nbands, lgrid);
  std::string s = b;
  int i = 1;
  for (const auto& band : bands) {
    std::snprintf(b, sizeof b, "E[%d] = %.2f\nE[%d] = %.2f\n", i, band.lower, i + 1, band.upper);
    s += b;
    i += 2;
  }
  i = 1;
  for (const auto& band : bands) {
    std::snprintf(b, sizeof b, "Gain, wt[%d] = %.2f  %.2f\n", i++, band.value, band.weight);
    s += b;
  }
  return s + "\n";
}

inline const std::string kUntouched = "a file from before the run\n";

// A run that must stop: exact output, status 1, and an impulse.rmz from before left as it was.
inline void expect_fatal(const std::string& input, const std::string& expected_out) {
  SCOPED_TRACE("input \"" + input + "\"");
  const firtest::RunResult r = firtest::run_program(
      input, [](const std::string& dir) { firtest::write_file(dir + "/impulse.rmz", kUntouched); });
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.out, expected_out);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.file("impulse.rmz"), kUntouched);
}

}  // namespace drvtest
