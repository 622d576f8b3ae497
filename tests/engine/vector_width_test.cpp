// The barycentric sums of the refined exchange are taken in four lanes whose order of summation
// is fixed, so that the doubles do not depend on the width of the vectors the compiler or the
// processor uses (engine/refined_interpolation.h). Here: the designs' doubles with the sums in
// 128-bit vectors, in 256-bit ones (chosen at run time where the processor has AVX2), on one
// thread and on two, and from a second build of the engine compiled with -mavx2.
#include <gtest/gtest.h>

#include <string>

#include "engine/refined_interpolation.h"
#include "tests/engine/same_doubles.h"
#include "tests/support/run_program.h"

namespace {

TEST(VectorWidth, NarrowAndWideSumsGiveTheSameDoubles) {
  fir::allow_wide_vectors(false);
  const std::string narrow = enginetest::refined_doubles(1);
  fir::allow_wide_vectors(true);
  const std::string wide = enginetest::refined_doubles(1);
  const std::string wide_two = enginetest::refined_doubles(2);
  EXPECT_EQ(narrow, wide);
  EXPECT_EQ(narrow, wide_two);
  EXPECT_NE(narrow.find("taps 0x"), std::string::npos);  // designs were made
}

TEST(VectorWidth, BuildWithAvx2GivesTheSameDoubles) {
#if defined(FIR_AVX2_PROGRAM)
  const firtest::RunResult run = firtest::run_program("", {}, 600.0, FIR_AVX2_PROGRAM);
  if (run.status == 77) GTEST_SKIP() << "this processor has no AVX2";
  ASSERT_EQ(run.status, 0) << run.err;
  fir::allow_wide_vectors(false);
  EXPECT_EQ(run.out, enginetest::refined_doubles(1));
  fir::allow_wide_vectors(true);
#else
  GTEST_SKIP() << "the compiler does not take -mavx2 for this target";
#endif
}

}  // namespace
