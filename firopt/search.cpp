/*
 * Finds the shortest length whose design meets every target. search_taps starts from
 * estimate_taps, searches each parity that parity_allowed admits with Searcher::shortest, checks
 * the two lengths below the answer and, with --quantize, steps up until the quantized filter
 * meets. Every design goes through Searcher::at, which caches each Candidate in Search::designed,
 * so no length is designed twice.
 */
#include "firopt/search.h"

#include <algorithm>
#include <cmath>

#include "engine/elementary.h"
#include "engine/linear_phase.h"

namespace firopt {

// A parity is refused only when three things hold together: a band reaches exactly 0 or 0.5, the
// filter case of kMinTaps (parity 1) or kMinTaps + 1 forces a zero there, and the engine's desired
// value there is nonzero.
bool parity_allowed(const fir::Requirements& req, int parity) {
  const fir::FilterCase fc = fir::filter_case(parity == 1 ? kMinTaps : kMinTaps + 1, req.type);
  for (const fir::Band& band : req.bands) {
    const auto asks = [&](double f) {
      double des = 0.0, wt = 0.0;
      bool at_zero = false;
      fir::band_target(req.type, band, f, des, wt, at_zero);
      return des != 0.0;
    };
    if (fir::zero_at_dc(fc) && band.lower == 0.0 && asks(0.0)) return false;
    if (fir::zero_at_nyquist(fc) && band.upper == 0.5 && asks(0.5)) return false;
  }
  return true;
}

// Gaps of 0 or less (touching or overlapping bands) are ignored, so bands that all touch give no
// estimate. Worked: dp = ds = 0.01 and Df = 0.1 give 27 / 1.46 + 1 = 19.49, which is rounded up to
// 20.
std::optional<int> estimate_taps(const Request& request) {
  const std::vector<fir::Band>& bands = request.req.bands;
  double df = 0.0;
  const auto narrower = [&df](double gap) {
    if (gap > 0.0 && (df == 0.0 || gap < df)) df = gap;
  };
  if (bands.size() == 1) {
    narrower(bands[0].lower);
    narrower(0.5 - bands[0].upper);
  } else {
    for (std::size_t i = 1; i < bands.size(); ++i) narrower(bands[i].lower - bands[i - 1].upper);
  }
  if (df == 0.0 || request.targets.empty()) return std::nullopt;
  std::vector<double> t;
  for (const Target& target : request.targets) t.push_back(target.bound);
  std::sort(t.begin(), t.end());
  const double dp = t[0];
  const double ds = t.size() > 1 ? t[1] : t[0];
  const double n = (-20.0 * fir::math::log10(std::sqrt(dp * ds)) - 13.0) / (14.6 * df) + 1.0;
  if (!std::isfinite(n)) return std::nullopt;
  const double held =
      std::min(std::max(std::ceil(n), static_cast<double>(kMinTaps)), static_cast<double>(request.max_taps()));
  return static_cast<int>(held);
}

// Worked: an answer of 20 reaches max(40, 52) = 52, and an answer of 50 reaches max(100, 82) =
// 100; max_taps caps both.
int quantized_reach(int answer, int max_taps) { return std::min(max_taps, std::max(2 * answer, answer + 32)); }

std::optional<int> Search::chosen() const { return quantizing ? quantized : answer; }

// Only a strictly smaller worst_ratio replaces the best, and the map runs by length, so a tie
// keeps the shorter length; the result is null when nothing qualifies.
const Candidate* Search::best(const Request& request) const {
  const Candidate* best = nullptr;
  double ratio = 0.0;
  for (const auto& entry : designed) {
    const Candidate& c = entry.second;
    if (!c.designed) continue;
    const bool q = quantizing && c.quantized && c.quantized->fits;
    if (quantizing && !q) continue;
    const double r = c.worst_ratio(request, q);
    if (best == nullptr || r < ratio) {
      best = &c;
      ratio = r;
    }
  }
  return best;
}

namespace {

class Searcher {
 public:
  Searcher(const Request& request, Designer& designer, Search& search,
           const std::function<void(const SearchStep&)>& progress)
      : request_(request), designer_(designer), search_(search), progress_(progress) {}

  // A new length adds one SearchStep and one progress call. The reference returned stays valid
  // because insertion into a std::map moves no existing element.
  const Candidate& at(int taps) {
    auto found = search_.designed.find(taps);
    if (found != search_.designed.end()) return found->second;
    Candidate c = designer_.design(taps);
    SearchStep step{taps, c.meets, std::nullopt};
    if (search_.quantizing && c.quantized && c.quantized->fits) step.meets_quantized = c.meets_quantized;
    search_.steps.push_back(step);
    if (progress_) progress_(step);
    return search_.designed.emplace(taps, std::move(c)).first->second;
  }
  bool meets(int taps) { return at(taps).meets; }

  // The shortest length of this parity that meets, searched from `start`.
  std::optional<int> shortest(int parity, int start) {
    const int low = kMinTaps % 2 == parity ? kMinTaps : kMinTaps + 1;
    const int high = request_.max_taps() % 2 == parity ? request_.max_taps() : request_.max_taps() - 1;
    const int n = std::min(high, std::max(low, start % 2 == parity ? start : start + 1));
    std::optional<int> miss, meet;
    // Gallop by steps 2, 4, 8 and so on. From a meeting start it goes down, clamped at low, to the
    // first miss; from a missing start it goes up, clamped at high, to the first meet, giving up
    // once high misses. Even steps keep the parity.
    if (meets(n)) {
      meet = n;
      for (int step = 2; *meet > low; step *= 2) {
        const int m = std::max(low, *meet - step);
        if (!meets(m)) {
          miss = m;
          break;
        }
        meet = m;
      }
    } else {
      miss = n;
      for (int step = 2; !meet; step *= 2) {
        if (*miss == high) return std::nullopt;
        const int m = std::min(high, *miss + step);
        if (meets(m)) {
          meet = m;
        } else {
          miss = m;
        }
      }
    }
    // Halve until miss and meet are 2 apart; mid adds an even share of the gap: miss 11 and meet
    // 19 give 15, miss 11 and meet 17 give 13. With no miss, meet is low and is returned as it is.
    while (miss && *meet - *miss > 2) {
      const int mid = *miss + 2 * ((*meet - *miss) / 4);
      if (meets(mid)) {
        meet = mid;
      } else {
        miss = mid;
      }
    }
    return meet;
  }

 private:
  const Request& request_;
  Designer& designer_;
  Search& search_;
  const std::function<void(const SearchStep&)>& progress_;
};

}  // namespace

Search search_taps(const Request& request, Designer& designer, const std::function<void(const SearchStep&)>& progress) {
  Search search;
  search.quantizing = request.frac_bits.has_value();
  Searcher searcher(request, designer, search, progress);
  search.estimated = estimate_taps(request);
  const int start = search.estimated.value_or(kMinTaps);

  std::optional<int> shortest[2];
  bool allowed[2];
  for (const int parity : {start % 2, 1 - start % 2}) {
    allowed[parity] = parity_allowed(request.req, parity);
    if (allowed[parity]) shortest[parity] = searcher.shortest(parity, start);
  }
  const auto pick = [&shortest]() -> std::optional<int> {
    if (shortest[0] && shortest[1]) return std::min(*shortest[0], *shortest[1]);
    return shortest[0] ? shortest[0] : shortest[1];
  };
  // N - 1 and N - 2 designed and seen to miss: a length that did not converge may have broken
  // the monotony the bisection relies on.
  for (std::optional<int> n = pick(); n;) {
    bool shorter = false;
    // When the bisection ended on a miss, n - 2 is that miss and comes from the cache. A meet
    // lowers its parity's shortest, and the check repeats from the new pick.
    for (const int m : {*n - 1, *n - 2}) {
      if (m < kMinTaps || !allowed[m % 2] || !searcher.meets(m)) continue;
      shortest[m % 2] = std::min(shortest[m % 2].value_or(m), m);
      shorter = true;
      break;
    }
    if (!shorter) break;
    n = pick();
  }
  search.answer = pick();
  if (search.answer) {
    const int other = 1 - *search.answer % 2;
    search.other_parity = shortest[other];
  }

  // Both allowed parities are tried in turn up to quantized_reach. The first length that overflows
  // or meets ends the loop; when neither happens, quantized stays empty.
  if (search.quantizing && search.answer) {
    const int reach = quantized_reach(*search.answer, request.max_taps());
    for (int n = *search.answer; n <= reach; ++n) {
      if (!allowed[n % 2]) continue;
      const Candidate& c = searcher.at(n);
      if (c.quantized && !c.quantized->fits) {
        search.overflow = true;
        search.overflow_taps = n;
        break;
      }
      if (c.meets_quantized) {
        search.quantized = n;
        break;
      }
    }
  }
  return search;
}

}  // namespace firopt
