// Design report. Every row label is 16 characters and every band column 15, so a band keeps
// its column from row to row; bands are printed four to a group.
#include "output/report.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace fir {

namespace {

constexpr int kBandsPerGroup = 4;

void rule() { std::fputs("**********************************************************************\n", stdout); }

// 20 log10(d) of a band's deviation d = dev / weight. A negative weight, -0 included, makes d
// negative (-inf for -0), whose logarithm is a NaN; the console prints it "nan", the quiet NaN
// of positive sign that the shared C library's log10 returns there (its wrapper's NAN). The
// static C library's log10 makes it as 0/0 instead, whose sign on x86 is negative ("-nan"), so
// the NaN is made here, the same with either library; other arguments go to std::log10.
double decibels(double d) {
  const double lg = d < 0.0 ? std::numeric_limits<double>::quiet_NaN() : std::log10(d);
  return 20.0 * lg;
}

void row(const char* label, const double values[], int first, int last) {
  std::fputs(label, stdout);
  for (int j = first; j <= last; ++j) std::printf("%15.8f", values[j]);
  std::putchar('\n');
}

}  // namespace

void print_report(const DesignParams& p, const Result& r) {
  const FilterCase& fc = r.symmetry;
  const View<double>& h = r.half;
  std::putchar('\n');
  rule();
  std::fputs(
      "                        FINITE IMPULSE RESPONSE (FIR)\n"
      "                        LINEAR PHASE DIGITAL FILTER DESIGN\n"
      "                        REMEZ EXCHANGE ALGORITHM\n",
      stdout);
  if (p.jtype == 1) std::fputs("                        BANDPASS FILTER\n", stdout);
  if (p.jtype == 2) std::fputs("                        DIFFERENTIATOR\n", stdout);
  if (p.jtype == 3) std::fputs("                        HILBERT TRANSFORMER\n", stdout);
  std::printf("              FILTER LENGTH = %d\n", p.nfilt);
  std::fputs("              ***** IMPULSE RESPONSE *****\n", stdout);
  for (int j = 1; j <= r.nfcns; ++j) {
    const int k = p.nfilt + 1 - j;
    if (fc.neg == 0) {
      std::printf("                   H(%3d) = %15.9e = H(%4d)\n", j, h[j], k);
    } else {
      std::printf("                   H(%3d) = %15.9e = -H(%4d)\n", j, h[j], k);
    }
  }
  if (fc.neg == 1 && fc.nodd == 1) std::printf("                   H(%3d) =  0.0\n", fc.nz);
  std::putchar('\n');

  double deviat[kMaxBands + 1];
  for (int k = 1; k <= p.nbands; k += kBandsPerGroup) {
    int kup = k + kBandsPerGroup - 1;
    if (kup > p.nbands) kup = p.nbands;
    std::fputs("                       ", stdout);
    for (int j = k; j <= kup; ++j) std::printf("BAND%2d         ", j);
    std::putchar('\n');
    std::fputs(" LOWER BAND EDGE", stdout);
    for (int j = k; j <= kup; ++j) std::printf("%15.8f", p.edge[2 * j - 1]);
    std::putchar('\n');
    std::fputs(" UPPER BAND EDGE", stdout);
    for (int j = k; j <= kup; ++j) std::printf("%15.8f", p.edge[2 * j]);
    std::putchar('\n');
    row(p.jtype != 2 ? " DESIRED VALUE  " : " DESIRED SLOPE  ", p.fx, k, kup);
    row(" WEIGHTING      ", p.wtx, k, kup);
    for (int j = k; j <= kup; ++j) deviat[j] = r.dev / p.wtx[j];
    row(" DEVIATION      ", deviat, k, kup);
    if (p.jtype == 1) {
      for (int j = k; j <= kup; ++j) deviat[j] = decibels(deviat[j]);
      row(" DEVIATION IN DB", deviat, k, kup);
    }
  }

  std::putchar('\n');
  std::fputs(" EXTREMAL FREQUENCIES\n", stdout);
  std::putchar(' ');
  for (int j = 1; j <= fc.nz; ++j) {
    std::printf("%12.7f", r.extremal_frequencies[j - 1]);
    if (j % 5 == 0) std::fputs("\n ", stdout);
  }
  std::putchar('\n');
  rule();
}

}  // namespace fir
