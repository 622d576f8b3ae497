// The impulse response file written from a hand-made half impulse response, compared byte for
// byte: the order of the values, the signs of the mirror half, the "0.0 " centre and where
// each CR LF falls.
#include "output/impulse_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/constants.h"
#include "tests/output/half_response.h"
#include "tests/support/run_program.h"

namespace {

struct FileCase {
  const char* name;
  int neg;
  int nodd;
  std::vector<double> h;  // h[1..nfcns]
  std::string expected;
};

// Writes the file inside a temporary directory and returns its bytes; the caller's working
// directory is restored afterwards.
std::string write_file_of(const FileCase& c, int& status) {
  double h[fir::kCoefSlots] = {};
  const fir::Result r = outtest::set_half_response(c.neg, c.nodd, c.h, h);

  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) {
    ADD_FAILURE() << "getcwd failed";
    return {};
  }
  firtest::TempDir dir;
  if (chdir(dir.path().c_str()) != 0) {
    ADD_FAILURE() << "chdir " << dir.path() << " failed";
    return {};
  }
  status = fir::write_impulse_file(r);
  const std::string bytes = firtest::read_file("impulse.rmz");
  EXPECT_EQ(chdir(cwd), 0);
  return bytes;
}

// h[j] = j / 100, except h[2] = -0.02, so that every value and every sign is told apart.
const std::vector<double> k10 = {0.01, -0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.08, 0.09, 0.10};
const std::vector<double> k11 = {0.01, -0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.08, 0.09, 0.10, 0.11};
const std::vector<double> k12 = {0.01, -0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.08, 0.09, 0.10, 0.11, 0.12};
const std::vector<double> k8 = {0.01, -0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.08};

TEST(OutputImpulseFile, LayoutsOfTheFourCases) {
  const std::vector<FileCase> cases = {
      {"length24_case2", 0, 0, k12,
       "0.010000 -0.020000 0.030000 0.040000 \r\n"
       "0.050000 0.060000 0.070000 0.080000 \r\n"
       "0.090000 0.100000 0.110000 0.120000 \r\n"
       "0.120000 0.110000 0.100000 0.090000 \r\n"
       "0.080000 0.070000 0.060000 0.050000 \r\n"
       "0.040000 0.030000 -0.020000 0.010000 \r\n"},
      {"length20_case4", 1, 0, k10,
       "0.010000 -0.020000 0.030000 0.040000 \r\n"
       "0.050000 0.060000 0.070000 0.080000 \r\n"
       "0.090000 0.100000 -0.100000 -0.090000 -0.080000 -0.070000 \r\n"
       "-0.060000 -0.050000 -0.040000 -0.030000 \r\n"
       "0.020000 -0.010000 "},
      {"length21_case3", 1, 1, k10,
       "0.010000 -0.020000 0.030000 0.040000 \r\n"
       "0.050000 0.060000 0.070000 0.080000 \r\n"
       "0.090000 0.100000 0.0 -0.100000 -0.090000 -0.080000 -0.070000 \r\n"
       "-0.060000 -0.050000 -0.040000 -0.030000 \r\n"
       "0.020000 -0.010000 "},
      {"length21_case1", 0, 1, k11,
       "0.010000 -0.020000 0.030000 0.040000 \r\n"
       "0.050000 0.060000 0.070000 0.080000 \r\n"
       "0.090000 0.100000 0.110000 0.100000 0.090000 0.080000 \r\n"
       "0.070000 0.060000 0.050000 0.040000 \r\n"
       "0.030000 -0.020000 0.010000 "},
      // Case 3 with nfcns a multiple of 4: the first half ends its line, so the centre text
      // opens a new one; the mirror half ends with a line end of its own.
      {"length17_case3_centre_on_new_line", 1, 1, k8,
       "0.010000 -0.020000 0.030000 0.040000 \r\n"
       "0.050000 0.060000 0.070000 0.080000 \r\n"
       "0.0 -0.080000 -0.070000 -0.060000 -0.050000 \r\n"
       "-0.040000 -0.030000 0.020000 -0.010000 \r\n"},
      // Magnitudes just under half a unit of the sixth decimal round to zero and keep their
      // sign; just over, they round up.
      {"length6_case4_tiny_values",
       1,
       0,
       {4.99e-7, -4.99e-7, -5.01e-7},
       "0.000000 -0.000000 -0.000001 0.000001 0.000000 -0.000000 "},
      {"length5_case1_tiny_values",
       0,
       1,
       {-4.99e-7, 5.01e-7, 4.99e-7},
       "-0.000000 0.000001 0.000000 0.000001 -0.000000 "},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    int status = -1;
    EXPECT_EQ(write_file_of(c, status), c.expected);
    EXPECT_EQ(status, 0);
  }
}

}  // namespace
