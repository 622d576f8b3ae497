// The design report, printed from a hand-made Design state and half impulse response: every
// expected text is written out in full, so a shifted column or a missing line shows at once.
#include "output/report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver/design_params.h"
#include "engine/constants.h"
#include "tests/output/half_response.h"
#include "tests/support/optimality.h"

namespace {

using Band = firtest::BandValues;

// Holds one hand-made design and its report. The integers go to make_params and set_half_response
// unchanged, so the printed text depends only on these fields and on print_report.
struct ReportCase {
  const char* name;
  int nfilt;
  // The filter type. In the expected texts, 1 prints a BANDPASS FILTER title and a DEVIATION IN DB
  // row, 2 prints DIFFERENTIATOR and a DESIRED SLOPE row, 3 prints HILBERT TRANSFORMER, and 5
  // prints no title.
  int jtype;
  // As the expected texts show, 1 puts a minus before each mirror coefficient H(nfilt+1-k), and 0
  // prints a plain equality.
  int neg;
  // 1 for an odd length. With neg also 1, the centre coefficient is printed as " 0.0" and is not
  // taken from h; with neg 0 it is the last entry of h and mirrors itself, as in H(5) = H(5).
  int nodd;
  // Holds nfilt/2 values when the centre is printed as zero, otherwise (nfilt+1)/2. For example, 7
  // taps with neg 1 give 3 values, 9 taps with neg 0 give 5, and 10 taps give 5.
  std::vector<double> h;  // h[1..nfcns]
  // Each band is {lower edge, upper edge, desired value or slope, weight}. The report prints four
  // bands per group, so a fifth band starts a new BAND header.
  std::vector<Band> bands;
  // The deviation of each band is printed as dev divided by its weight, and in decibels as
  // 20·log10 of that. For example, 0.01/10 gives 0.00100000 and -60 dB, and 0.01/0.5 gives 0.02
  // and -33.979 dB.
  double dev;
  // Printed five to a line. When the count is a multiple of five, the list still ends with a line
  // holding one space.
  std::vector<double> extremal;  // grid[iext[1..nz]]
  std::string expected;
};

// Closes every report. It also ends kHead, which comes first in every expected text.
const std::string kRule = "**********************************************************************\n";
const std::string kHead = "\n" + kRule +
                          "                        FINITE IMPULSE RESPONSE (FIR)\n"
                          "                        LINEAR PHASE DIGITAL FILTER DESIGN\n"
                          "                        REMEZ EXCHANGE ALGORITHM\n";

// Prints the report of one case.
std::string print(const ReportCase& c) {
  // Only this part of the parameters reaches print_report, so each report depends on length, type
  // and bands alone.
  const fir::DesignParams p = firtest::make_params(c.nfilt, c.jtype, c.bands);
  // Zeroed so that any slot not written from c.h stays zero.
  double h[fir::kCoefSlots] = {};
  // The returned Result carries the coefficients. Its dev and extremal list are set below so that
  // the case decides every printed number.
  fir::Result r = outtest::set_half_response(c.neg, c.nodd, c.h, h);
  r.dev = c.dev;
  // A pointer and count view into the case's own vector. It stays valid because cases() keeps its
  // vector in a static that lives until the program ends.
  r.extremal_frequencies = {c.extremal.data(), static_cast<int>(c.extremal.size())};

  // Everything written to standard output from here on is captured instead of shown, until
  // GetCapturedStdout.
  testing::internal::CaptureStdout();
  fir::print_report(p, r);
  // Pushes text still held in the stdio buffer into the capture. Without it, the tail of the
  // report could be missing from the compared string.
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

// The case table is built once, on first use, and is returned by reference. The extremal views
// made in print() rely on that lifetime.
const std::vector<ReportCase>& cases() {
  static const std::vector<ReportCase> kCases = {
      // Type 5: no title line. Case 3: minus before every mirror index, then the centre line.
      // The negative coefficient takes 16 characters and pushes the rest of its line right.
      {"type5_case3_negative_coefficient",
       7,
       5,
       1,
       1,
       {0.125, -0.25, 0.5},
       {{0.05, 0.45, 1.0, 2.0}},
       0.03125,
       {0.05, 0.1875, 0.3125, 0.45},
       kHead +
           "              FILTER LENGTH = 7\n"
           "              ***** IMPULSE RESPONSE *****\n"
           "                   H(  1) = 1.250000000e-01 = -H(   7)\n"
           "                   H(  2) = -2.500000000e-01 = -H(   6)\n"
           "                   H(  3) = 5.000000000e-01 = -H(   5)\n"
           "                   H(  4) =  0.0\n"
           "\n"
           "                       BAND 1         \n"
           " LOWER BAND EDGE     0.05000000\n"
           " UPPER BAND EDGE     0.45000000\n"
           " DESIRED VALUE       1.00000000\n"
           " WEIGHTING           2.00000000\n"
           " DEVIATION           0.01562500\n"
           "\n"
           " EXTREMAL FREQUENCIES\n"
           "    0.0500000   0.1875000   0.3125000   0.4500000\n" +
           kRule},
      // Case 1: the centre is its own mirror. Five bands: a group of four, then band 5 alone.
      // dev 0.01 with weight 1 is 0.01000000 and -40 dB; weight 0 divides to inf.
      {"bandpass_case1_five_bands",
       9,
       1,
       0,
       1,
       {0.01, 0.02, -0.03, 0.04, 0.5},
       {{0.0, 0.05, 0.0, 1.0},
        {0.1, 0.15, 1.0, 10.0},
        {0.2, 0.25, 0.0, 0.5},
        {0.3, 0.35, 1.0, 2.0},
        {0.4, 0.5, 0.0, 0.0}},
       0.01,
       {0.0, 0.05, 0.1, 0.25, 0.3, 0.5},
       kHead +
           "                        BANDPASS FILTER\n"
           "              FILTER LENGTH = 9\n"
           "              ***** IMPULSE RESPONSE *****\n"
           "                   H(  1) = 1.000000000e-02 = H(   9)\n"
           "                   H(  2) = 2.000000000e-02 = H(   8)\n"
           "                   H(  3) = -3.000000000e-02 = H(   7)\n"
           "                   H(  4) = 4.000000000e-02 = H(   6)\n"
           "                   H(  5) = 5.000000000e-01 = H(   5)\n"
           "\n"
           "                       BAND 1         BAND 2         BAND 3         BAND 4         \n"
           " LOWER BAND EDGE     0.00000000     0.10000000     0.20000000     0.30000000\n"
           " UPPER BAND EDGE     0.05000000     0.15000000     0.25000000     0.35000000\n"
           " DESIRED VALUE       0.00000000     1.00000000     0.00000000     1.00000000\n"
           " WEIGHTING           1.00000000    10.00000000     0.50000000     2.00000000\n"
           " DEVIATION           0.01000000     0.00100000     0.02000000     0.00500000\n"
           " DEVIATION IN DB   -40.00000000   -60.00000000   -33.97940009   -46.02059991\n"
           "                       BAND 5         \n"
           " LOWER BAND EDGE     0.40000000\n"
           " UPPER BAND EDGE     0.50000000\n"
           " DESIRED VALUE       0.00000000\n"
           " WEIGHTING           0.00000000\n"
           " DEVIATION                  inf\n"
           " DEVIATION IN DB            inf\n"
           "\n"
           " EXTREMAL FREQUENCIES\n"
           "    0.0000000   0.0500000   0.1000000   0.2500000   0.3000000\n"
           "    0.5000000\n" +
           kRule},
      // Differentiator, case 4: slope row instead of value row, no decibel row.
      {"differentiator_case4",
       10,
       2,
       1,
       0,
       {-0.001, 0.002, -0.004, 0.0625, 0.3},
       {{0.0, 0.4, 1.0, 1.0}, {0.45, 0.5, 0.0, 4.0}},
       0.02,
       {0.03125, 0.125, 0.25, 0.375, 0.45, 0.5},
       kHead +
           "                        DIFFERENTIATOR\n"
           "              FILTER LENGTH = 10\n"
           "              ***** IMPULSE RESPONSE *****\n"
           "                   H(  1) = -1.000000000e-03 = -H(  10)\n"
           "                   H(  2) = 2.000000000e-03 = -H(   9)\n"
           "                   H(  3) = -4.000000000e-03 = -H(   8)\n"
           "                   H(  4) = 6.250000000e-02 = -H(   7)\n"
           "                   H(  5) = 3.000000000e-01 = -H(   6)\n"
           "\n"
           "                       BAND 1         BAND 2         \n"
           " LOWER BAND EDGE     0.00000000     0.45000000\n"
           " UPPER BAND EDGE     0.40000000     0.50000000\n"
           " DESIRED SLOPE       1.00000000     0.00000000\n"
           " WEIGHTING           1.00000000     4.00000000\n"
           " DEVIATION           0.02000000     0.00500000\n"
           "\n"
           " EXTREMAL FREQUENCIES\n"
           "    0.0312500   0.1250000   0.2500000   0.3750000   0.4500000\n"
           "    0.5000000\n" +
           kRule},
      // Case 2 with nz = 5: the extremal list ends with a line holding one space. A bandpass
      // deviation of exactly 0 has -inf decibels.
      {"bandpass_case2_nz_multiple_of_5_zero_dev",
       8,
       1,
       0,
       0,
       {0.0078125, 0.1, 0.2, 0.3},
       {{0.0, 0.5, 1.0, 1.0}},
       0.0,
       {0.0, 0.125, 0.25, 0.375, 0.5},
       kHead +
           "                        BANDPASS FILTER\n"
           "              FILTER LENGTH = 8\n"
           "              ***** IMPULSE RESPONSE *****\n"
           "                   H(  1) = 7.812500000e-03 = H(   8)\n"
           "                   H(  2) = 1.000000000e-01 = H(   7)\n"
           "                   H(  3) = 2.000000000e-01 = H(   6)\n"
           "                   H(  4) = 3.000000000e-01 = H(   5)\n"
           "\n"
           "                       BAND 1         \n"
           " LOWER BAND EDGE     0.00000000\n"
           " UPPER BAND EDGE     0.50000000\n"
           " DESIRED VALUE       1.00000000\n"
           " WEIGHTING           1.00000000\n"
           " DEVIATION           0.00000000\n"
           " DEVIATION IN DB           -inf\n"
           "\n"
           " EXTREMAL FREQUENCIES\n"
           "    0.0000000   0.1250000   0.2500000   0.3750000   0.5000000\n"
           " \n" +
           kRule},
      // Hilbert transformer title; case 3 at the smallest length.
      {"hilbert_case3_length5",
       5,
       3,
       1,
       1,
       {0.2, 0.6},
       {{0.1, 0.4, 1.0, 1.0}},
       0.001,
       {0.1, 0.25, 0.4},
       kHead +
           "                        HILBERT TRANSFORMER\n"
           "              FILTER LENGTH = 5\n"
           "              ***** IMPULSE RESPONSE *****\n"
           "                   H(  1) = 2.000000000e-01 = -H(   5)\n"
           "                   H(  2) = 6.000000000e-01 = -H(   4)\n"
           "                   H(  3) =  0.0\n"
           "\n"
           "                       BAND 1         \n"
           " LOWER BAND EDGE     0.10000000\n"
           " UPPER BAND EDGE     0.40000000\n"
           " DESIRED VALUE       1.00000000\n"
           " WEIGHTING           1.00000000\n"
           " DEVIATION           0.00100000\n"
           "\n"
           " EXTREMAL FREQUENCIES\n"
           "    0.1000000   0.2500000   0.4000000\n" +
           kRule},
  };
  // Returned by reference, so the cases and the arrays inside them are never copied or freed
  // during the test.
  return kCases;
}

// Every case is compared against its full expected text, so a shifted column, changed precision or
// missing line fails the test.
TEST(OutputReport, PrintsExactTextForHandMadeDesigns) {
  for (const ReportCase& c : cases()) {
    // Names the case in any failure message, because all cases run inside one test.
    SCOPED_TRACE(c.name);
    // EXPECT_EQ rather than ASSERT_EQ, so one run reports each mismatching case rather than
    // stopping at the first.
    EXPECT_EQ(print(c), c.expected);
  }
}

}  // namespace
