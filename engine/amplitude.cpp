#include "engine/amplitude.h"

#include <cmath>

#include "engine/constants.h"
#include "engine/refined_interpolation.h"

namespace fir {

template <typename T>
Amplitude<T>::Amplitude(const std::vector<double>& taps, bool antisymmetric)
    : anti_(antisymmetric), even_(taps.size() % 2 == 0) {
  const std::size_t n = taps.size();
  const T sign = antisymmetric ? -1.0 : 1.0;
  if (!even_) {
    const std::size_t c = n / 2;
    b_.push_back(antisymmetric ? T(0) : static_cast<T>(taps[c]));
    for (std::size_t j = 1; j <= c; ++j) b_.push_back(static_cast<T>(taps[c - j]) + sign * static_cast<T>(taps[c + j]));
  } else {
    const std::size_t m = n / 2;
    for (std::size_t j = 0; j < m; ++j)
      b_.push_back(static_cast<T>(taps[m - 1 - j]) + sign * static_cast<T>(taps[m + j]));
  }
}

template <typename T>
T Amplitude<T>::at(double f) const {
  // C = sum b_j cos(j theta), S = sum b_j sin(j theta), theta = 2 pi f, from the Clenshaw
  // sequence y_k = b_k + 2 cos(theta) y_{k+1} - y_{k+2}: C = y_0 - cos(theta) y_1, S = sin(theta) y_1.
  // Reinsch: with cos(theta) >= 0, d_k = y_k - y_{k+1} and lambda = 2 cos(theta) - 2 = -4 sin^2(pi f);
  // otherwise d_k = y_k + y_{k+1} and lambda = 2 cos(theta) + 2 = 4 cos^2(pi f).
  if ((anti_ && f == 0.0) || (f == 0.5 && anti_ != even_)) return T(0);
  const T sh = std::sin(pi_of<T>() * static_cast<T>(f));
  const T ch = std::cos(pi_of<T>() * static_cast<T>(f));
  const T c = std::cos(T(2) * pi_of<T>() * static_cast<T>(f));
  const T s = T(2) * sh * ch;
  T y = 0.0, y1 = 0.0, d = 0.0, lambda = 0.0;
  if (c >= 0.0) {
    lambda = T(-4) * sh * sh;
    for (std::size_t k = b_.size(); k-- > 0;) {
      y1 = y;
      d = d + lambda * y1 + b_[k];
      y = y1 + d;
    }
  } else {
    lambda = T(4) * ch * ch;
    for (std::size_t k = b_.size(); k-- > 0;) {
      y1 = y;
      d = b_[k] + lambda * y1 - d;
      y = d - y1;
    }
  }
  const T cs = d - T(0.5) * lambda * y1;
  const T sn = s * y1;
  if (!even_) return anti_ ? sn : cs;
  return anti_ ? ch * sn + sh * cs : ch * cs - sh * sn;
}

template <typename T>
T Amplitude<T>::slope_at_zero() const {
  T sum = 0.0;
  const T o = even_ ? 0.5 : 0.0;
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
