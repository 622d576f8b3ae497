// The longest designs of the refined exchange (seconds each: labelled slow, so that
// `ctest -LE slow` leaves them out; the test command runs them).
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/long_designs.h"

namespace {

using enginetest::LongRow;
using enginetest::lowpass;

class LongestDesign : public ::testing::TestWithParam<LongRow> {};

TEST_P(LongestDesign, ConvergesQuietlyToTheTrueOptimum) { enginetest::expect_true_optimum(GetParam().req); }

INSTANTIATE_TEST_SUITE_P(Lengths, LongestDesign,
                         ::testing::Values(LongRow{"Lowpass2047", lowpass(2047, 0.0036)},
                                           LongRow{"Lowpass4095", lowpass(4095, 0.002)}),
                         [](const ::testing::TestParamInfo<LongRow>& i) { return std::string(i.param.name); });

}  // namespace
