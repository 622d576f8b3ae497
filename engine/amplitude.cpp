/*
 * Folds the taps once into the coefficients b_j, then evaluates the amplitude by a Reinsch-form
 * Clenshaw sum and a closing step per symmetry case. angle() derives the half-angle sines and
 * lambda for a frequency, reinsch_sums runs the recurrence, and finish() turns d_0 and y_1 into
 * the cosine or sine sum. The batch form runs four frequencies together only when all four take
 * the same form of the recurrence.
 */
#include "engine/amplitude.h"

#include <cmath>
#include <type_traits>

#include "engine/constants.h"
#include "engine/elementary.h"
#include "engine/refined_interpolation.h"

namespace fir {

template <typename T>
Amplitude<T>::Amplitude(const std::vector<double>& taps, bool antisymmetric)
    : anti_(antisymmetric), even_(taps.size() % 2 == 0) {
  const std::size_t n = taps.size();
  const T sign = antisymmetric ? -1.0 : 1.0;
  if (!even_) {
    const std::size_t c = n / 2;
    // b_0 multiplies sin(0) in the antisymmetric case, so the centre tap is left out there.
    b_.push_back(antisymmetric ? T(0) : static_cast<T>(taps[c]));
    for (std::size_t j = 1; j <= c; ++j) b_.push_back(static_cast<T>(taps[c - j]) + sign * static_cast<T>(taps[c + j]));
  } else {
    // Even length n = 2m: b_j pairs taps m-1-j and m+j, both j + 1/2 from the centre; for n = 6
    // the pairs are (2,3), (1,4), (0,5).
    const std::size_t m = n / 2;
    for (std::size_t j = 0; j < m; ++j)
      b_.push_back(static_cast<T>(taps[m - 1 - j]) + sign * static_cast<T>(taps[m + j]));
  }
}

// C = sum b_j cos(j theta), S = sum b_j sin(j theta), theta = 2 pi f, from the Clenshaw sequence
// (reinsch_sums): C = y_0 - cos(theta) y_1 = d_0 - lambda y_1 / 2, S = sin(theta) y_1.
template <typename T>
struct Amplitude<T>::Angle {
  T sh, ch, s, lambda;
  bool upper;  // cos(theta) >= 0: the recurrence on differences
};

template <typename T>
typename Amplitude<T>::Angle Amplitude<T>::angle(double f) {
  Angle a;
  T c;
  if constexpr (std::is_same_v<T, double>) {
    math::sin_cos_pi(f, a.sh, a.ch);
    c = math::cos_pi(2.0 * f);
  } else {
    a.sh = std::sin(pi_of<T>() * static_cast<T>(f));
    a.ch = std::cos(pi_of<T>() * static_cast<T>(f));
    c = std::cos(T(2) * pi_of<T>() * static_cast<T>(f));
  }
  a.s = T(2) * a.sh * a.ch;
  a.upper = c >= 0.0;
  // lambda is 2 cos(2 pi f) minus or plus 2, written through half-angle sines so it keeps its
  // digits near f = 0 and 0.5.
  a.lambda = a.upper ? T(-4) * a.sh * a.sh : T(4) * a.ch * a.ch;
  return a;
}

template <typename T>
T Amplitude<T>::finish(const Angle& a, T d, T y1) const {
  const T cs = d - T(0.5) * a.lambda * y1;
  const T sn = a.s * y1;
  if (!even_) return anti_ ? sn : cs;
  // The half-sample offset turns cos(j theta + pi f) into ch cos - sh sin, and sin(j theta + pi f)
  // into ch sin + sh cos.
  return anti_ ? a.ch * sn + a.sh * cs : a.ch * cs - a.sh * sn;
}

template <typename T>
bool Amplitude<T>::forced_zero(double f) const {
  return (anti_ && f == 0.0) || (f == 0.5 && anti_ != even_);
}

template <typename T>
T Amplitude<T>::at(double f) const {
  if (forced_zero(f)) return T(0);
  const Angle a = angle(f);
  T d, y1;
  reinsch_sums<1>(b_.data(), b_.size(), &a.lambda, a.upper, &d, &y1);
  return finish(a, d, y1);
}

template <typename T>
void Amplitude<T>::at(const double* f, T* out, std::size_t count) const {
  // Four sums side by side where their angles take the same form of the recurrence.
  constexpr std::size_t kLanes = 4;
  std::size_t i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    Angle a[kLanes];
    bool alike = true;
    for (std::size_t l = 0; l < kLanes && alike; ++l) {
      // A forced zero, or an angle whose cos(theta) has the other sign from lane 0, sends all four
      // frequencies to the single-frequency path.
      alike = !forced_zero(f[i + l]);
      if (alike) a[l] = angle(f[i + l]);
      alike = alike && a[l].upper == a[0].upper;
    }
    if (!alike) {
      for (std::size_t l = 0; l < kLanes; ++l) out[i + l] = at(f[i + l]);
      continue;
    }
    T lambda[kLanes], d[kLanes], y1[kLanes];
    for (std::size_t l = 0; l < kLanes; ++l) lambda[l] = a[l].lambda;
    reinsch_sums<kLanes>(b_.data(), b_.size(), lambda, a[0].upper, d, y1);
    for (std::size_t l = 0; l < kLanes; ++l) out[i + l] = finish(a[l], d[l], y1[l]);
  }
  for (; i < count; ++i) out[i] = at(f[i]);
}

template <typename T>
T Amplitude<T>::slope_at_zero() const {
  T sum = 0.0;
  const T o = even_ ? 0.5 : 0.0;
  // The derivative of sin(2 pi f (j + o)) at f = 0 is 2 pi (j + o), so each term adds b_j times
  // that factor.
  for (std::size_t j = 0; j < b_.size(); ++j) sum += b_[j] * (T(2) * pi_of<T>()) * (static_cast<T>(j) + o);
  return sum;
}

template <typename T>
T Amplitude<T>::magnitude_sum() const {
  T sum = 0.0;
  for (const T b : b_) sum += std::fabs(b);
  return sum;
}

template <typename T>
T Amplitude<T>::slope_sum() const {
  T sum = 0.0;
  const T o = even_ ? 0.5 : 0.0;
  for (std::size_t j = 0; j < b_.size(); ++j) sum += std::fabs(b_[j]) * (T(2) * pi_of<T>()) * (static_cast<T>(j) + o);
  return sum;
}

template class Amplitude<double>;
template class Amplitude<long double>;

}  // namespace fir
