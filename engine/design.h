// One equiripple design: the requirements in, a result value out, in a workspace the caller owns.
// Both exchanges stand behind this one entry: the classic one (the console program's, on the
// dense grid, its arithmetic pinned) and the refined one (firopt's default: extremal frequencies
// between grid points, to the true optimum at any length).
#pragma once

#include "engine/refined.h"
#include "engine/requirements.h"
#include "engine/result.h"
#include "engine/workspace.h"

namespace fir {

enum class Exchange {
  kClassic,  // on the dense grid, at most 25 passes: the console program's designs, digit for digit
  kRefined,  // on the bands themselves: the optimum to double rounding, up to thousands of taps
};

struct DesignOptions {
  Exchange exchange = Exchange::kClassic;
  RefinedOptions refined;  // passes and threads of the refined exchange
};

// The arrays of both exchanges. The classic one has fixed capacities, a design there allocates
// nothing: the console's (up to 128 taps, 1056 grid points) by default, or room for exactly one
// design. sized_to_each makes room for every design anew (no capacity is refused). The refined
// one grows to each design.
struct DesignWorkspace {
  DesignWorkspace() = default;
  explicit DesignWorkspace(const Requirements& req) : classic(req) {}
  Workspace classic;
  RefinedWorkspace refined;
  bool sized_to_each = false;
};

// Requirements every design needs: 3 taps or more, a band, a grid density of 1 or more, and no
// desired curve in a differentiator's band.
bool valid(const Requirements& req);
// Whether a band has a desired or weight curve (which only the refined exchange designs).
bool shaped(const Requirements& req);

// A refusal is told by r.outcome (with r.grid_capacity where the classic grid did not fit); each
// program words it in its own way.
Result design(const Requirements& req, DesignWorkspace& ws, const DesignOptions& options = DesignOptions(),
              Progress* progress = nullptr);

}  // namespace fir
