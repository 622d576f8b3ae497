// Optimality of finished designs, checked independently of the engine: the whole impulse
// response is rebuilt from h and its weighted error must alternate nfcns + 1 times at the
// level dev and stay within dev everywhere on the grid (the alternation theorem).
#include "tests/support/optimality.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/design_table.h"

namespace {

using enginetest::DesignRow;

class Equiripple : public ::testing::TestWithParam<DesignRow> {};

TEST_P(Equiripple, AlternatesAtDevAndNeverExceedsIt) {
  const fir::DesignParams& p = GetParam().params;
  const firtest::Design d = firtest::design_in_process(p);
  ASSERT_EQ(d.refusal, "") << d.refusal;
  EXPECT_EQ(d.progress.find("FAILURE"), std::string::npos) << d.progress;
  EXPECT_TRUE(firtest::IsEquiripple(p, d.taps, d.dev));
}

INSTANTIATE_TEST_SUITE_P(Designs, Equiripple, ::testing::ValuesIn(enginetest::design_table()),
                         [](const ::testing::TestParamInfo<DesignRow>& i) { return std::string(i.param.name); });

}  // namespace
