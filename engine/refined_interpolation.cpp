#include "engine/refined_interpolation.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "engine/parallel.h"

namespace fir {

template <typename T>
bool barycentric_weights(const std::vector<BasicPoint<T>>& ref, std::vector<T>& w, int& dropped, int threads) {
  const std::size_t n = ref.size();
  std::vector<long> ex(n);
  w.assign(n, T(0));
  parallel_for(static_cast<int>(n), threads, [&](int b, int e) {
    for (std::size_t k = static_cast<std::size_t>(b); k < static_cast<std::size_t>(e); ++k) {
      ScaledProduct<T> p;
      for (std::size_t j = 0; j < n; ++j) {
        if (j != k) p.times(half_difference(ref[k], ref[j]));
      }
      p.normalise();
      // 1 / (m 2^e) = (1 / m) 2^-e, with 1 / m in (1, 2]; m = 0: two points coincide.
      w[k] = p.m == 0.0 ? T(0) : T(1) / p.m;
      ex[k] = -p.e;
    }
  });
  long top = LONG_MIN;
  for (std::size_t k = 0; k < n; ++k) {
    if (w[k] == 0.0) return false;
    top = std::max(top, ex[k]);
  }
  for (std::size_t k = 0; k < n; ++k) w[k] = std::ldexp(w[k], static_cast<int>(ex[k] - top));
  dropped = static_cast<int>(top);
  return true;
}

template <typename T>
T interpolate(const BasicPoint<T>& t, const std::vector<BasicPoint<T>>& ref, const std::vector<T>& w,
              const SetValues<T>& y) {
  T num = 0.0;
  T rest = 0.0;
  T den = 0.0;
  for (std::size_t k = 0; k < ref.size(); ++k) {
    const T d = half_difference(t, ref[k]);
    if (d == 0.0) return y.hi[k] + y.lo[k];
    const T q = w[k] / d;
    num += q * y.hi[k];
    rest += q * y.lo[k];
    den += q;
  }
  return (num + rest) / den;
}

template <typename T>
T interpolate_anywhere(const BasicPoint<T>& t, const std::vector<BasicPoint<T>>& ref, const std::vector<T>& w,
                       int dropped, const SetValues<T>& y) {
  ScaledProduct<T> l;
  T sum = 0.0;
  T rest = 0.0;
  for (std::size_t k = 0; k < ref.size(); ++k) {
    const T d = half_difference(t, ref[k]);
    if (d == 0.0) return y.hi[k] + y.lo[k];
    l.times(d);
    const T q = w[k] / d;
    sum += q * y.hi[k];
    rest += q * y.lo[k];
  }
  l.normalise();
  return std::ldexp(l.m * (sum + rest), static_cast<int>(l.e + dropped));
}

template <typename T>
void Barycentric<T>::assign(const std::vector<BasicPoint<T>>& ref, const std::vector<T>& w, const SetValues<T>& y,
                            bool rest) {
  size_ = ref.size();
  rest_ = rest;
  ref_ = &ref;
  w_ref_ = &w;
  y_ref_ = &y;
  if constexpr (std::is_same_v<T, double>) {
    // Padded with points of weight 0 whose d is s_t^2 + c_t^2 = 1 (s2 = -1): terms of exactly 0.
    const std::size_t padded = (size_ + 7) / 8 * 8;
    s2_.assign(padded, -1.0);
    c2_.assign(padded, 1.0);
    w_.assign(padded, 0.0);
    hi_.assign(padded, 0.0);
    lo_.assign(padded, 0.0);
    for (std::size_t k = 0; k < size_; ++k) {
      s2_[k] = ref[k].s * ref[k].s;
      c2_[k] = ref[k].c * ref[k].c;
      w_[k] = w[k];
      hi_[k] = w[k] * y.hi[k];
      lo_[k] = w[k] * y.lo[k];
    }
  }
}

namespace {

// The four lanes as vectors of doubles: each operation is done lane by lane with the rounding of
// the scalar operation, so the width of the vectors changes no double (GCC and Clang vector
// extensions: two vectors of two in SSE2 or WebAssembly SIMD, one of four with AVX; elsewhere
// plain doubles, the same operations one by one).
#if defined(__GNUC__)
typedef double Vec2 __attribute__((vector_size(16)));
typedef double Vec4 __attribute__((vector_size(32)));
#if defined(__AVX__)
typedef Vec4 Vec;
#else
typedef Vec2 Vec;
#endif
#define FIR_INLINE __attribute__((always_inline)) inline
#else
struct Vec {
  double v;
};
inline Vec operator+(Vec a, Vec b) { return {a.v + b.v}; }
inline Vec operator-(Vec a, Vec b) { return {a.v - b.v}; }
inline Vec operator*(Vec a, Vec b) { return {a.v * b.v}; }
inline Vec operator/(Vec a, Vec b) { return {a.v / b.v}; }
inline Vec& operator+=(Vec& a, Vec b) { return a = a + b; }
#define FIR_INLINE inline
#endif

// The arrays of a set, padded to a multiple of eight: s^2, c^2, w, w y_hi, w y_lo.
struct Arrays {
  const double *s2, *c2, *w, *hi, *lo;
};

// The four lanes' sums over the first `whole` terms (a multiple of eight) into num, rest, den.
// Terms k and k + 4 share a lane and one division: with d_a, d_b their d and r = 1 / (d_a d_b),
// 1 / d_a = d_b r and 1 / d_b = d_a r. Vectors are loaded and stored through memory (no vector
// crosses a call).
template <typename V, bool kRest>
FIR_INLINE void lane_sums(const Arrays& a, std::size_t whole, double ts2, double tc2, double* num, double* rest,
                          double* den) {
  constexpr std::size_t per = sizeof(V) / sizeof(double);
  constexpr std::size_t count = 4 / per;  // vectors per four lanes
  V vs, vc, zero, one;
  const double none = 0.0;
  const double unit = 1.0;
  for (std::size_t j = 0; j < per; ++j) {
    std::memcpy(reinterpret_cast<double*>(&vs) + j, &ts2, sizeof ts2);
    std::memcpy(reinterpret_cast<double*>(&vc) + j, &tc2, sizeof tc2);
    std::memcpy(reinterpret_cast<double*>(&zero) + j, &none, sizeof none);
    std::memcpy(reinterpret_cast<double*>(&one) + j, &unit, sizeof unit);
  }
  V n[count], r[count], d[count];
  for (std::size_t p = 0; p < count; ++p) n[p] = r[p] = d[p] = zero;
  for (std::size_t k = 0; k < whole; k += 8) {
    for (std::size_t p = 0; p < count; ++p) {
      const std::size_t i = k + p * per;
      const std::size_t j = i + 4;
      V ci, si, cj, sj, wi, wj, hi, hj;
      std::memcpy(&ci, a.c2 + i, sizeof ci);
      std::memcpy(&si, a.s2 + i, sizeof si);
      std::memcpy(&cj, a.c2 + j, sizeof cj);
      std::memcpy(&sj, a.s2 + j, sizeof sj);
      std::memcpy(&wi, a.w + i, sizeof wi);
      std::memcpy(&wj, a.w + j, sizeof wj);
      std::memcpy(&hi, a.hi + i, sizeof hi);
      std::memcpy(&hj, a.hi + j, sizeof hj);
      const V di = vs * ci - vc * si;
      const V dj = vs * cj - vc * sj;
      const V q = one / (di * dj);
      const V qi = dj * q;  // 1 / d_i
      const V qj = di * q;  // 1 / d_j
      n[p] += hi * qi + hj * qj;
      if constexpr (kRest) {
        V li, lj;
        std::memcpy(&li, a.lo + i, sizeof li);
        std::memcpy(&lj, a.lo + j, sizeof lj);
        r[p] += li * qi + lj * qj;
      }
      d[p] += wi * qi + wj * qj;
    }
  }
  static_assert(sizeof n == 4 * sizeof(double), "four lanes");
  std::memcpy(num, n, sizeof n);
  std::memcpy(rest, r, sizeof r);
  std::memcpy(den, d, sizeof d);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && !defined(__AVX__)
// Built for SSE2, run on a processor with AVX2: the same lanes in 256-bit registers, chosen at
// run time. The doubles are the same either way (see above; a test compares them).
#define FIR_WIDE_AT_RUN_TIME 1
template <bool kRest>
__attribute__((target("avx2"))) void lane_sums_wide(const Arrays& a, std::size_t whole, double ts2, double tc2,
                                                    double* num, double* rest, double* den) {
  lane_sums<Vec4, kRest>(a, whole, ts2, tc2, num, rest, den);
}
std::atomic<bool> wide_allowed{true};
bool use_wide() {
  static const bool has = __builtin_cpu_supports("avx2") != 0;
  return has && wide_allowed.load(std::memory_order_relaxed);
}
#endif

}  // namespace

void allow_wide_vectors(bool allow) {
#if defined(FIR_WIDE_AT_RUN_TIME)
  wide_allowed = allow;
#else
  (void)allow;
#endif
}

template <typename T>
T Barycentric<T>::at(const BasicPoint<T>& t) const {
  if constexpr (!std::is_same_v<T, double>) {
    return interpolate(t, *ref_, *w_ref_, *y_ref_);
  } else {
    // d(t, k) = (s_t c_k)^2 - (c_t s_k)^2, as accurate as the factored form: both lose the
    // same digits to the cancellation where t nears x_k, none elsewhere.
    const double ts2 = t.s * t.s;
    const double tc2 = t.c * t.c;
    double nl[4], rl[4], dl[4];  // lane j: the terms k = j mod 4
    const Arrays arrays{s2_.data(), c2_.data(), w_.data(), hi_.data(), lo_.data()};
    const std::size_t whole = w_.size();
#if defined(FIR_WIDE_AT_RUN_TIME)
    if (use_wide()) {
      if (rest_) {
        lane_sums_wide<true>(arrays, whole, ts2, tc2, nl, rl, dl);
      } else {
        lane_sums_wide<false>(arrays, whole, ts2, tc2, nl, rl, dl);
      }
    } else if (rest_) {
      lane_sums<Vec, true>(arrays, whole, ts2, tc2, nl, rl, dl);
    } else {
      lane_sums<Vec, false>(arrays, whole, ts2, tc2, nl, rl, dl);
    }
#else
    if (rest_) {
      lane_sums<Vec, true>(arrays, whole, ts2, tc2, nl, rl, dl);
    } else {
      lane_sums<Vec, false>(arrays, whole, ts2, tc2, nl, rl, dl);
    }
#endif
    const double n = (nl[0] + nl[1]) + (nl[2] + nl[3]);
    const double r = (rl[0] + rl[1]) + (rl[2] + rl[3]);
    const double e = (dl[0] + dl[1]) + (dl[2] + dl[3]);
    if (!std::isfinite(e)) {
      // t on a point of the set (d = 0), or a product d_a d_b out of range: the plain sums.
      for (std::size_t k = 0; k < size_; ++k) {
        if (ts2 * c2_[k] - tc2 * s2_[k] == 0.0) return y_ref_->hi[k] + y_ref_->lo[k];
      }
      return interpolate(t, *ref_, *w_ref_, *y_ref_);
    }
    return (n + r) / e;
  }
}

template class Barycentric<double>;
template class Barycentric<long double>;

template bool barycentric_weights(const std::vector<BasicPoint<double>>&, std::vector<double>&, int&, int);
template bool barycentric_weights(const std::vector<BasicPoint<long double>>&, std::vector<long double>&, int&, int);
template double interpolate(const BasicPoint<double>&, const std::vector<BasicPoint<double>>&,
                            const std::vector<double>&, const SetValues<double>&);
template long double interpolate(const BasicPoint<long double>&, const std::vector<BasicPoint<long double>>&,
                                 const std::vector<long double>&, const SetValues<long double>&);
template double interpolate_anywhere(const BasicPoint<double>&, const std::vector<BasicPoint<double>>&,
                                     const std::vector<double>&, int, const SetValues<double>&);
template long double interpolate_anywhere(const BasicPoint<long double>&, const std::vector<BasicPoint<long double>>&,
                                          const std::vector<long double>&, int, const SetValues<long double>&);

}  // namespace fir
