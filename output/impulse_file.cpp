// Impulse response file: first half h[1..nfcns] counted by j, an optional "0.0 " centre, then
// the mirror half counted from its own start, each count putting CR LF after every fourth value.
#include "output/impulse_file.h"

#include <cstdio>

#include "output/file_replacement.h"

namespace fir {

const char* const kImpulseFileName = "impulse.rmz";

namespace {

bool put_value(std::FILE* f, double v) { return std::fprintf(f, "%f ", v) >= 0; }
bool put_crlf(std::FILE* f) { return std::fputs("\r\n", f) >= 0; }

bool write_values(std::FILE* f, const Result& r) {
  const FilterCase& fc = r.symmetry;
  const View<double>& h = r.half;
  const int nfcns = r.nfcns;
  for (int j = 1; j <= nfcns; ++j) {
    if (!put_value(f, h[j])) return false;
    if (j % 4 == 0 && !put_crlf(f)) return false;
  }
  if (fc.neg == 1 && fc.nodd == 1 && std::fputs("0.0 ", f) < 0) return false;
  const int s = (fc.neg == 0 && fc.nodd == 1) ? nfcns - 1 : nfcns;
  for (int j = s; j >= 1; --j) {
    if (!put_value(f, fc.neg == 0 ? h[j] : -h[j])) return false;
    if ((nfcns - j + 1) % 4 == 0 && !put_crlf(f)) return false;
  }
  return true;
}

}  // namespace

int write_impulse_file(const Result& r) {
  FileReplacement file;
  if (!file.open(kImpulseFileName)) {
    std::printf("Cannot open file %s\n", kImpulseFileName);
    return 1;
  }
  // Put in place only when every value was written; otherwise the old file stays.
  if (!write_values(file.stream(), r) || !file.commit()) {
    std::printf("Cannot write file %s\n", kImpulseFileName);
    return 255;
  }
  return 0;
}

}  // namespace fir
