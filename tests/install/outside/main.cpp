// Designs the built-in lowpass through the installed header and library; prints the length,
// the deviation and the first tap.
#include <cstdio>

#include "firdesign.h"

int main() {
  fir::Requirements req;
  req.taps = 24;
  req.bands = {{0.0, 0.08, 1.0, 1.0}, {0.16, 0.5, 0.0, 1.0}};
  fir::DesignWorkspace ws(req);
  const fir::Result r = fir::design(req, ws);
  if (!r.designed()) return 1;
  std::printf("%d %.10g %.9e\n", r.taps.size, r.dev, r.taps[0]);
  return 0;
}
