/*
 * Builds the frequency points a firopt design is judged on and retries a failed judgement with the
 * error's peaks added. design_points lays the design grid under a size limit, adds each extremal
 * frequency to the band holding it, then sorts by band and frequency and drops repeats.
 * judge_with_peaks merges peaks into a copy of such a grid and keeps the new judgement only when
 * it is optimal.
 */
#include "firresp/design_points.h"

#include <algorithm>
#include <cstdio>

#include "firresp/design_json.h"
#include "firresp/input_error.h"

namespace firresp {

DesignPoints design_points(const DesignReport& rep, const fir::FilterCase& fc, int nfcns, const std::string& name) {
  DesignPoints p;
  const int density = static_cast<int>(rep.grid_density);
  // Bands that ascend and touch at most never exceed the limit; the check guards the memory.
  const size_t limit = design_grid_limit(density, nfcns, rep.bands.size());
  // The code reads an empty grid as one that would pass `limit`.
  p.grid = design_grid(rep, fc, density, limit);
  if (p.grid.empty()) {
    throw InputError(name, "grid density " + std::to_string(density) + ": for these bands and " +
                               std::to_string(nfcns) + " basis functions, a grid of more than " +
                               std::to_string(limit) + " points, more than firopt lays");
  }
  // Counted before the extremal frequencies are appended, so it leaves them out even where they
  // also lie on the grid.
  p.laid = p.grid.size();
  for (size_t k = 0; k < rep.extremal_frequencies.size(); ++k) {
    const double x = rep.extremal_frequencies[k];
    const int b = band_of(rep, x);
    if (b < 0) {
      char text[40];
      std::snprintf(text, sizeof text, "%.10g", x);
      throw InputError(
          name, "extremal frequency " + std::to_string(k + 1) + ", " + text + " cycles per sample, lies in no band");
    }
    p.grid.emplace_back(x, b);
  }
  std::sort(p.grid.begin(), p.grid.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second < b.second : a.first < b.first;
  });
  // An extremal frequency equal to a grid point of its band becomes an exact duplicate pair here
  // and is kept once.
  p.grid.erase(std::unique(p.grid.begin(), p.grid.end()), p.grid.end());
  return p;
}

bool judge_with_peaks(const Filter& h, const DesignReport& rep, int nfcns, const std::vector<double>& grid_points,
                      const std::vector<double>& grid_amp, BandPoints& grid, std::vector<double>& points,
                      std::vector<double>& amp, Judgement& judged) {
  // An optimal or exact verdict stands as it is.
  if (judged.verdict == Verdict::kOptimal || judged.verdict == Verdict::kExact) return false;
  BandPoints with_peaks = grid;
  for (size_t i = 0, k = 0; i < points.size(); ++i) {
    while (k < grid_points.size() && grid_points[k] < points[i]) ++k;
    if (k < grid_points.size() && grid_points[k] == points[i]) continue;
    const int b = band_of(rep, points[i]);
    if (b >= 0) with_peaks.emplace_back(points[i], b);
  }
  std::sort(with_peaks.begin(), with_peaks.end(), [](const auto& p, const auto& q) {
    return p.second != q.second ? p.second < q.second : p.first < q.first;
  });
  // judge fills copies, so a judgement that is still not optimal leaves the caller's grid, points
  // and amplitudes untouched.
  std::vector<double> p2 = grid_points, a2 = grid_amp;
  Judgement on_peaks = judge(h, rep, with_peaks, nfcns, p2, a2);
  if (on_peaks.verdict != Verdict::kOptimal) return false;
  judged = on_peaks;
  grid = with_peaks;
  points = p2;
  amp = a2;
  return true;
}

}  // namespace firresp
