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
  // A type that is not one of the three, and bands whose result would be plainly wrong, stop the
  // run as type 0 does: designed, they were reported as a success.
  if (p.jtype < 1 || p.jtype > 3) {
    char text[64];
    std::snprintf(text, sizeof text, "Filter type = %d not valid\n", p.jtype);
    rerror(text);
  }
  const int nedges = 2 * p.nbands;
  for (int i = 1; i <= nedges; ++i) {
    if (!(p.edge[i] >= 0.0 && p.edge[i] <= 0.5)) rerror("Error: band edge outside 0 to 0.5");
  }
  for (int i = 2; i <= nedges; ++i) {
    if (p.edge[i] < p.edge[i - 1]) rerror("Error: band edges out of order");
  }
  for (int i = 1; i <= p.nbands; ++i) {
    if (p.wtx[i] < 0.0) rerror("Error: negative band weight");
  }
}

}  // namespace fir
