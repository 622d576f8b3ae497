// firbench_probe: runs designs once and prints what each cost (the exchange's own progress
// goes to standard output, the summary to standard error).
//   firbench_probe                      every benchmark design and the growth layout
//   firbench_probe nfilt jtype lgrid lower upper value weight [lower upper value weight ...]
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/designs.h"

namespace {

void probe(const char* name, const fir::DesignParams& p) {
  std::printf("%s: ", name);
  const firbench::Outcome o = firbench::run_design(p);
  std::printf("\n");
  std::fflush(stdout);
  if (!o.refusal.empty()) {
    std::fprintf(stderr, "%-32s refused: %s\n", name, o.refusal.c_str());
    return;
  }
  std::fprintf(stderr, "%-32s nfcns %3d  ngrid %5d  passes %3lld  gee %8lld  dev %.6e\n", name, o.nfcns, o.ngrid,
               o.passes, o.gee, o.dev);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) {
    for (const auto& d : firbench::heavy_designs()) probe(d.name, d.params);
    for (int n : firbench::kGrowthLengths) probe("growth", firbench::growth_design(n));
    return 0;
  }
  if (argc < 8 || (argc - 4) % 4 != 0) {
    std::fprintf(stderr, "usage: %s nfilt jtype lgrid lower upper value weight ...\n", argv[0]);
    return 2;
  }
  std::vector<fir::Band> bands;
  for (int i = 4; i + 3 < argc; i += 4) {
    bands.push_back({std::atof(argv[i]), std::atof(argv[i + 1]), std::atof(argv[i + 2]), std::atof(argv[i + 3])});
  }
  probe("design", fir::make_params(std::atoi(argv[1]), std::atoi(argv[2]), bands, std::atoi(argv[3])));
  return 0;
}
