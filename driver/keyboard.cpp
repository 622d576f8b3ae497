/*
 * Reads the design record from a Reader in a fixed order: four integers, then 2 x nbands edges,
 * then a gain and a weight for each band. ask repeats one read until it gives a number, echoing
 * each rejected word; end of input stops the run through rerror, which never returns.
 */
#include "driver/keyboard.h"

#include <cstdio>

#include "driver/fatal.h"

namespace fir {

namespace {

// Read is a pointer to a Reader member function, called through in.*read. The switch needs no exit
// after kEnd, since rerror is noreturn.
template <typename T, typename Read>
T ask(Reader& in, Read read) {
  for (;;) {
    T v{};
    switch ((in.*read)(v)) {
      case Reader::kNumber: return v;
      case Reader::kNotNumber: std::printf("Not a number: %s\n", in.rejected()); break;
      case Reader::kEnd: rerror("Error: end of input");
    }
  }
}

int ask_int(Reader& in) { return ask<int>(in, &Reader::read_int); }
double ask_real(Reader& in) { return ask<double>(in, &Reader::read_real); }

}  // namespace

void read_keyboard_design(Reader& in, DesignParams& p) {
  std::fputs(
      "Filter types are:  1=Bandpass, 2=Differentiator, 3=Hilbert\n"
      "Input: # coeff, Filter type, # bands, Grid density\n"
      "Use tab, space, or return to separate each input ...\n",
      stdout);
  p.nfilt = ask_int(in);
  p.jtype = ask_int(in);
  p.nbands = ask_int(in);
  p.lgrid = ask_int(in);
  // This check comes before any edge is stored: edge holds 21 entries, so 10 bands fill
  // edge[1..20]. A negative count passes the check, and both loops then run zero times.
  if (p.nbands > kMaxBands) rerror("Error: # bands > 10");
  std::fputs(
      "\n\n"
      "Band and edge (corner) definition:\n"
      "\n"
      "Edge #:  1   2   3     4   5           6\n"
      "Band #:    1        2           3\n"
      "        |        -------\n"
      "        |       *       *\n"
      "    Mag |      *         *\n"
      "        |     *           *\n"
      "        |-----             -------------\n"
      "        |_______________________________\n"
      "                 Frequency\n",
      stdout);
  // Counts as typed; a large negative band count must not overflow the doubling.
  const long long jb = 2LL * p.nbands;
  std::printf("Now inputting edge (corner) frequencies for %lld band edges\n", jb);
  // The int i is compared with the long long jb, so this comparison cannot overflow.
  for (int i = 1; i <= jb; ++i) {
    std::printf("Input edge frequency for edge (corner) # %d:\n", i);
    p.edge[i] = ask_real(in);
  }
  for (int i = 1; i <= p.nbands; ++i) {
    std::printf("Input gain, weight of band # %d:", i);
    // The gain comes first, then the weight, both from the same stream, so one line may hold both.
    p.fx[i] = ask_real(in);
    p.wtx[i] = ask_real(in);
    std::putchar('\n');
  }
}

}  // namespace fir
