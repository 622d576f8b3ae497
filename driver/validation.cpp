#include "driver/validation.h"

#include <cstdio>

#include "driver/fatal.h"

namespace fir {

void validate_and_echo(DesignParams& p) {
  if (p.nfilt > kMaxCoeffs) {
    char text[64];
    std::snprintf(text, sizeof text, "Error: # coeff > %d", kMaxCoeffs);
    rerror(text);
  }
  if (p.nfilt < 3) rerror("Error: # coeff < 3");
  if (p.nbands < 1) p.nbands = 1;
  if (p.lgrid < 1) p.lgrid = 16;
  std::printf("#coeff = %d\nType = %d\n#bands =  %d\nGrid = %d\n", p.nfilt, p.jtype, p.nbands, p.lgrid);
  for (int i = 1; i <= 2 * p.nbands; ++i) std::printf("E[%d] = %.2lf\n", i, p.edge[i]);
  for (int i = 1; i <= p.nbands; ++i) {
    std::printf("Gain, wt[%d] = %.2lf  %.2lf\n", i, p.fx[i], p.wtx[i]);
  }
  std::putchar('\n');
  if (p.jtype == 0) rerror("Filter type = 0 not valid\n");
}

}  // namespace fir
