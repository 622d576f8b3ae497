// The table of designs whose optimality the engine tests prove: every symmetry case, mapped and
// unmapped band ranges, a band of weight 0, differentiators with a stopband, 3 to 128 taps.
#pragma once

#include <ostream>
#include <vector>

#include "driver/design_params.h"
#include "tests/engine/example_params.h"
#include "tests/support/optimality.h"

namespace enginetest {

struct DesignRow {
  const char* name;
  fir::DesignParams params;
};

inline void PrintTo(const DesignRow& r, std::ostream* os) { *os << r.name; }

inline const std::vector<DesignRow>& design_table() {
  using firtest::make_params;
  static const std::vector<DesignRow> rows = {
      DesignRow{"Example1Lowpass", example(1)}, DesignRow{"Example2Bandpass", example(2)},
      DesignRow{"Example3Differentiator", example(3)}, DesignRow{"Example4HilbertMapped", example(4)},
      // Case 1, the longest odd length, unmapped.
      DesignRow{"Case1Lowpass127", make_params(127, 1, {{0.0, 0.2, 1.0, 1.0}, {0.25, 0.5, 0.0, 1.0}})},
      // Case 2, the longest length.
      DesignRow{"Case2Lowpass128", make_params(128, 1, {{0.0, 0.2, 1.0, 1.0}, {0.22, 0.5, 0.0, 1.0}})},
      // Case 3: Hilbert transformer with both ends left out (mapped).
      DesignRow{"Case3Hilbert31Mapped", make_params(31, 3, {{0.05, 0.45, 1.0, 1.0}})},
      // Case 3: differentiator with a stopband, longest odd length.
      DesignRow{"Case3Differentiator127Stopband", make_params(127, 2, {{0.0, 0.4, 1.0, 1.0}, {0.45, 0.5, 0.0, 1.0}})},
      // Case 4: Hilbert transformer, longest length, mapped (0.02 is not below 0.01).
      DesignRow{"Case4Hilbert128Mapped", make_params(128, 3, {{0.02, 0.5, 1.0, 1.0}})},
      // Case 4: differentiator with a heavily weighted stopband.
      DesignRow{"Case4Differentiator32Stopband", make_params(32, 2, {{0.0, 0.3, 1.0, 1.0}, {0.35, 0.5, 0.0, 5.0}})},
      // Mapped band ranges: edges inside (0.01, 0.49), and exactly at 0.01 and 0.49.
      DesignRow{"MappedBandpass41",
                make_params(41, 1, {{0.05, 0.1, 0.0, 1.0}, {0.15, 0.3, 1.0, 1.0}, {0.35, 0.45, 0.0, 1.0}})},
      DesignRow{"MappedAtLimits25", make_params(25, 1, {{0.01, 0.1, 1.0, 1.0}, {0.2, 0.49, 0.0, 1.0}})},
      // A band of weight 0 (don't care) at the top.
      DesignRow{"ZeroWeightBand33",
                make_params(33, 1, {{0.0, 0.1, 1.0, 1.0}, {0.2, 0.4, 0.0, 1.0}, {0.45, 0.5, 0.0, 0.0}})},
      // Shortest lengths in every case.
      DesignRow{"Case1Length3", make_params(3, 1, {{0.0, 0.1, 1.0, 1.0}, {0.3, 0.5, 0.0, 1.0}})},
      DesignRow{"Case2Length4", make_params(4, 1, {{0.0, 0.1, 1.0, 1.0}, {0.3, 0.5, 0.0, 1.0}})},
      DesignRow{"Case3Length3", make_params(3, 3, {{0.1, 0.4, 1.0, 1.0}})},
      DesignRow{"Case3Length5", make_params(5, 3, {{0.1, 0.4, 1.0, 1.0}})},
      DesignRow{"Case4Length4", make_params(4, 3, {{0.1, 0.5, 1.0, 1.0}})},
      // Other grid densities, unequal gains and weights, many bands.
      DesignRow{"Density32Bandstop",
                make_params(51, 1, {{0.0, 0.15, 1.0, 1.0}, {0.2, 0.3, 0.0, 10.0}, {0.35, 0.5, 1.0, 1.0}}, 32)},
      DesignRow{"Density8Staircase",
                make_params(60, 1, {{0.0, 0.1, 1.0, 1.0}, {0.15, 0.25, 0.5, 2.0}, {0.3, 0.5, 0.25, 4.0}}, 8)},
      DesignRow{"TenBands", make_params(99, 1,
                                        {{0.0, 0.03, 0.0, 1.0},
                                         {0.06, 0.08, 1.0, 1.0},
                                         {0.11, 0.13, 0.0, 1.0},
                                         {0.16, 0.18, 1.0, 1.0},
                                         {0.21, 0.23, 0.0, 1.0},
                                         {0.26, 0.28, 1.0, 1.0},
                                         {0.31, 0.33, 0.0, 1.0},
                                         {0.36, 0.38, 1.0, 1.0},
                                         {0.41, 0.43, 0.0, 1.0},
                                         {0.46, 0.5, 1.0, 1.0}})}};
  return rows;
}

}  // namespace enginetest
