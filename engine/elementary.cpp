// Elementary functions made of IEEE double arithmetic alone (see elementary.h).
//
// Exact products are Dekker's: each factor split by Veltkamp into two halves of 26 bits, whose
// products are exact. Sums of two doubles are kept exactly by Knuth's two-sum. A double-double
// (hi, lo) is an unevaluated sum with |lo| <= ulp(hi) / 2, about 106 bits. The constants below
// are the nearest doubles (or double-doubles) to the series' coefficients, 1/n! and the like.
#include "engine/elementary.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/double_double.h"

// Every product and sum here is rounded on its own: a fused multiply-add would change the
// digits. The build says so (-ffp-contract=off); the compilers are told here too, whatever the
// flags (with FMA allowed and without the flag, gcc and clang each change a few results).
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace fir::math {
namespace {

using DD = DoubleDouble;

constexpr double kSplitter = 134217729.0;  // 2^27 + 1
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using dd::split;
using dd::two_prod;
using dd::two_sum;
inline DD fast_two_sum(double a, double b) { return dd::quick_two_sum(a, b); }

// The halves of a (|a| below 2^995), for exact products; constants are split once, at compile
// time.
struct Halves {
  double hi;
  double lo;
};
constexpr Halves halves(double a) {
  const double t = kSplitter * a;
  const double hi = t - (t - a);
  return {hi, a - hi};
}

// a * b - fl(a * b) for the split a and b.
inline double product_error(Halves a, Halves b, double p) {
  return ((a.hi * b.hi - p) + a.hi * b.lo + a.lo * b.hi) + a.lo * b.lo;
}

inline DD add(DD a, DD b) { return a + b; }
inline DD add(DD a, double b) { return a + b; }
inline DD neg(DD a) { return -a; }
inline DD sub(DD a, DD b) { return a - b; }
inline DD mul(DD a, DD b) { return a * b; }
inline DD mul(DD a, double b) { return a * b; }
inline DD div(DD a, DD b) { return a / b; }

// sqrt(w) for w >= 0: the double root corrected by the exact residual w - h^2.
DD sqrt_dd(double w) {
  if (w == 0) return {w, 0};
  const double h = std::sqrt(w);
  const DD p = two_prod(h, h);
  const double e = (w - p.hi) - p.lo;
  return fast_two_sum(h, e / (2 * h));
}

// sum c[i] z^i (|z| < 1) with the first `exact` coefficients in double-double and the rest
// (terms too small for their low parts to count) in double. Each step acc z + c[i] is one
// rounding of the product's and the sum's low parts: |acc z| stays well below |c[i]| (the
// coefficients fall, z is small), so the sum cancels nothing.
template <int N>
DD series(const DD (&c)[N], int exact, DD z) {
  double tail = c[N - 1].hi;
  for (int i = N - 2; i >= exact; --i) tail = tail * z.hi + c[i].hi;
  const Halves zh = halves(z.hi);
  DD acc{tail, 0};
  for (int i = exact - 1; i >= 0; --i) {
    const double p = acc.hi * z.hi;
    const double p_lo = product_error(halves(acc.hi), zh, p) + (acc.hi * z.lo + acc.lo * z.hi);
    const DD s = two_sum(c[i].hi, p);
    acc = fast_two_sum(s.hi, s.lo + (p_lo + c[i].lo));
  }
  return acc;
}

// The double nearest hi + lo times 2^k, rounded once also when it is subnormal. ldexp rounds
// hi alone, which only differs from rounding hi + lo when hi lies halfway between two
// subnormals and lo breaks the tie.
double scaled(DD m, int k) {
  double y = std::ldexp(m.hi, k);
  if (std::fabs(y) < 0x1p-1022 && m.lo != 0) {
    const double diff = m.hi - std::ldexp(y, -k);  // exact
    const double half = std::ldexp(1.0, -1075 - k);
    if (diff == half && m.lo > 0) y += 0x1p-1074;
    if (diff == -half && m.lo < 0) y -= 0x1p-1074;
  }
  return y;
}

// sin r = r + r^3 sum kSinSeries[i] r^(2i): (-1)^(i+1) / (2i+3)!
constexpr DD kSinSeries[] = {
    {-0x1.5555555555555p-3, -0x1.5555555555555p-57},   {0x1.1111111111111p-7, 0x1.1111111111111p-63},
    {-0x1.a01a01a01a01ap-13, -0x1.a01a01a01a01ap-73},  {0x1.71de3a556c734p-19, -0x1.c154f8ddc6c00p-73},
    {-0x1.ae64567f544e4p-26, 0x1.c062e06d1f209p-80},   {0x1.6124613a86d09p-33, 0x1.f28e0cc748ebep-87},
    {-0x1.ae7f3e733b81fp-41, -0x1.1d8656b0ee8cbp-97},  {0x1.952c77030ad4ap-49, 0x1.ac981465ddc6cp-103},
    {-0x1.2f49b46814157p-57, -0x1.2650f61dbdcb4p-112}, {0x1.71b8ef6dcf572p-66, -0x1.d043ae40c4647p-120},
    {-0x1.761b41316381ap-75, 0x1.3423c7d91404fp-130},  {0x1.3f3ccdd165fa9p-84, -0x1.58ddadf344487p-139},
    {-0x1.d1ab1c2dccea3p-94, -0x1.054d0c78aea14p-149}, {0x1.259f98b4358adp-103, 0x1.eaf8c39dd9bc5p-157},
};
// cos r = 1 + r^2 sum kCosSeries[i] r^(2i): (-1)^(i+1) / (2i+2)!
constexpr DD kCosSeries[] = {
    {-0x1.0000000000000p-1, 0x0.0p+0},
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},
    {-0x1.6c16c16c16c17p-10, 0x1.f49f49f49f49fp-65},
    {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},
    {-0x1.27e4fb7789f5cp-22, -0x1.cbbc05b4fa99ap-76},
    {0x1.1eed8eff8d898p-29, -0x1.2aec959e14c06p-83},
    {-0x1.93974a8c07c9dp-37, -0x1.05d6f8a2efd1fp-92},
    {0x1.ae7f3e733b81fp-45, 0x1.1d8656b0ee8cbp-101},
    {-0x1.6827863b97d97p-53, -0x1.eec01221a8b0bp-107},
    {0x1.e542ba4020225p-62, 0x1.ea72b4afe3c2fp-120},
    {-0x1.0ce396db7f853p-70, 0x1.aebcdbd20331cp-124},
    {0x1.f2cf01972f578p-80, -0x1.9ada5fcc1ab14p-135},
    {-0x1.88e85fc6a4e5ap-89, 0x1.71c37ebd16540p-143},
    {0x1.0a18a2635085dp-98, 0x1.b9e2e28e1aa54p-153},
};
// expm1 r = r + r^2 sum kExpSeries[i] r^i: 1 / (i+2)! (|r| <= ln 2 / 128)
constexpr DD kExpSeries[] = {
    {0x1.0000000000000p-1, 0x0.0p+0},
    {0x1.5555555555555p-3, 0x1.5555555555555p-57},
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},
    {0x1.1111111111111p-7, 0x1.1111111111111p-63},
    {0x1.6c16c16c16c17p-10, -0x1.f49f49f49f49fp-65},
    {0x1.a01a01a01a01ap-13, 0x1.a01a01a01a01ap-73},
    {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},
    {0x1.71de3a556c734p-19, -0x1.c154f8ddc6c00p-73},
    {0x1.27e4fb7789f5cp-22, 0x1.cbbc05b4fa99ap-76},
};
// asin z = z + z^3 sum kAsinSeries[i] z^(2i): (2n)! / (4^n (n!)^2 (2n+1)), n = i+1
constexpr DD kAsinSeries[] = {
    {0x1.5555555555555p-3, 0x1.5555555555555p-57},   {0x1.3333333333333p-4, 0x1.999999999999ap-59},
    {0x1.6db6db6db6db7p-5, -0x1.2492492492492p-60},  {0x1.f1c71c71c71c7p-6, 0x1.c71c71c71c71cp-62},
    {0x1.6e8ba2e8ba2e9p-6, -0x1.1745d1745d174p-60},  {0x1.1c4ec4ec4ec4fp-6, -0x1.d89d89d89d89ep-61},
    {0x1.c99999999999ap-7, -0x1.999999999999ap-61},  {0x1.7a87878787878p-7, 0x1.e1e1e1e1e1e1ep-61},
    {0x1.3fde50d79435ep-7, 0x1.435e50d79435ep-61},   {0x1.12ef3cf3cf3cfp-7, 0x1.e79e79e79e79ep-62},
    {0x1.df3bd37a6f4dfp-8, -0x1.90b21642c8591p-62},  {0x1.a6863d70a3d71p-8, -0x1.70a3d70a3d70ap-62},
    {0x1.782dda12f684cp-8, -0x1.2f684bda12f68p-63},  {0x1.51ba308d3dcb1p-8, -0x1.cb08d3dcb08d4p-62},
    {0x1.31683bdef7bdfp-8, -0x1.0842108421084p-65},  {0x1.15ee9d45d1746p-8, -0x1.745d1745d1746p-63},
    {0x1.fcaf8fb6db6dbp-9, 0x1.b6db6db6db6dbp-63},   {0x1.d3d2a8e0dd67dp-9, -0x1.d67c8a60dd67dp-63},
    {0x1.b026f57b13b14p-9, -0x1.3b13b13b13b14p-63},  {0x1.90cb77f60c7cep-9, 0x1.8f9c18f9c18fap-66},
    {0x1.750de64d7d05fp-9, 0x1.05f417d05f418p-63},   {0x1.5c5f56efaaaabp-9, -0x1.5555555555555p-63},
    {0x1.464c0950f7d47p-9, -0x1.882b931057262p-64},  {0x1.3275586c5f2f0p-9, 0x1.4e5e0a72f0539p-63},
    {0x1.208d3570ae5a6p-9, -0x1.6969696969697p-63},  {0x1.1052bc5fa960ap-9, -0x1.5bc609a90e7d9p-63},
    {0x1.018f963c229bfp-9, -0x1.4f2094f2094f2p-64},  {0x1.e82be60d9127ep-10, -0x1.f7047dc11f704p-65},
    {0x1.cf7dea5b6e830p-10, -0x1.15b1e5f75270dp-64}, {0x1.b8d2e5667ce6cp-10, 0x1.0c9714fbcda3bp-66},
    {0x1.a3f1ef82137eep-10, 0x1.c71c71c71c71cp-65},  {0x1.90a9f747db95dp-10, -0x1.6a56a56a56a57p-65},
    {0x1.7ed079ed4c037p-10, -0x1.03d226357e16fp-66}, {0x1.6e40790442038p-10, 0x1.a6f4de9bd37a7p-67},
    {0x1.5ed9a0bd901b6p-10, -0x1.040e6c2b4481dp-64}, {0x1.507f94c2470bdp-10, 0x1.56070381c0e07p-65},
    {0x1.43195bf54e5d7p-10, -0x1.b9e4b17e4b17ep-64}, {0x1.3690e51f04536p-10, 0x1.9d9745d1745d1p-64},
    {0x1.2ad29fcd49d54p-10, 0x1.82fbf309b8b57p-64},  {0x1.1fcd25ae4a26ep-10, 0x1.ca730fcd6e9e0p-65},
    {0x1.1570f16ece10ap-10, 0x1.a9e4bf3a9a378p-64},  {0x1.0bb020bc1eaa0p-10, 0x1.8c4b078787878p-64},
    {0x1.027e3f7fcd8bfp-10, 0x1.67f632c234f73p-64},  {0x1.f3a03591c2915p-11, 0x1.22b2be05c0b81p-65},
    {0x1.e337343f5c1f5p-11, 0x1.ef13d589d89d9p-65},  {0x1.d3af3c78ce2e4p-11, 0x1.8eec64a5294a5p-68},
    {0x1.c4f7c88f08b5ep-11, 0x1.4d45526bca1afp-66},  {0x1.b701d9e1f038ep-11, -0x1.2bb23e09fab8cp-65},
    {0x1.a9bfcd93a26fdp-11, 0x1.437ecd445d174p-67},  {0x1.9d2536c99619ap-11, -0x1.fd25b093f5dc8p-70},
    {0x1.9126bdad380c3p-11, -0x1.b9945c5ec813ep-65}, {0x1.85ba027ef48d7p-11, -0x1.dd7be76e2e2bep-65},
    {0x1.7ad5842a041b9p-11, 0x1.2880cf6e197edp-65},  {0x1.707089ddf7dc4p-11, 0x1.f99269e145605p-65},
    {0x1.66830f45c9d3fp-11, -0x1.ad72816baa298p-68},
};

constexpr DD kPiDD = {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
constexpr DD kHalfPiDD = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
constexpr DD kLog10eDD = {0x1.bcb7b1526e50ep-2, 0x1.95355baaafad3p-57};  // 1 / ln 10
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double k64OverLn2 = 0x1.71547652b82fep+6;
// 2^(j/64), j = 0..63
constexpr DD kExp2Table[] = {
    {0x1.0000000000000p+0, 0x0.0p+0},
    {0x1.02c9a3e778061p+0, -0x1.19083535b085dp-56},
    {0x1.059b0d3158574p+0, 0x1.d73e2a475b465p-55},
    {0x1.0874518759bc8p+0, 0x1.186be4bb284ffp-57},
    {0x1.0b5586cf9890fp+0, 0x1.8a62e4adc610bp-54},
    {0x1.0e3ec32d3d1a2p+0, 0x1.03a1727c57b53p-59},
    {0x1.11301d0125b51p+0, -0x1.6c51039449b3ap-54},
    {0x1.1429aaea92de0p+0, -0x1.32fbf9af1369ep-54},
    {0x1.172b83c7d517bp+0, -0x1.19041b9d78a76p-55},
    {0x1.1a35beb6fcb75p+0, 0x1.e5b4c7b4968e4p-55},
    {0x1.1d4873168b9aap+0, 0x1.e016e00a2643cp-54},
    {0x1.2063b88628cd6p+0, 0x1.dc775814a8495p-55},
    {0x1.2387a6e756238p+0, 0x1.9b07eb6c70573p-54},
    {0x1.26b4565e27cddp+0, 0x1.2bd339940e9d9p-55},
    {0x1.29e9df51fdee1p+0, 0x1.612e8afad1255p-55},
    {0x1.2d285a6e4030bp+0, 0x1.0024754db41d5p-54},
    {0x1.306fe0a31b715p+0, 0x1.6f46ad23182e4p-55},
    {0x1.33c08b26416ffp+0, 0x1.32721843659a6p-54},
    {0x1.371a7373aa9cbp+0, -0x1.63aeabf42eae2p-54},
    {0x1.3a7db34e59ff7p+0, -0x1.5e436d661f5e3p-56},
    {0x1.3dea64c123422p+0, 0x1.ada0911f09ebcp-55},
    {0x1.4160a21f72e2ap+0, -0x1.ef3691c309278p-58},
    {0x1.44e086061892dp+0, 0x1.89b7a04ef80d0p-59},
    {0x1.486a2b5c13cd0p+0, 0x1.3c1a3b69062f0p-56},
    {0x1.4bfdad5362a27p+0, 0x1.d4397afec42e2p-56},
    {0x1.4f9b2769d2ca7p+0, -0x1.4b309d25957e3p-54},
    {0x1.5342b569d4f82p+0, -0x1.07abe1db13cadp-55},
    {0x1.56f4736b527dap+0, 0x1.9bb2c011d93adp-54},
    {0x1.5ab07dd485429p+0, 0x1.6324c054647adp-54},
    {0x1.5e76f15ad2148p+0, 0x1.ba6f93080e65ep-54},
    {0x1.6247eb03a5585p+0, -0x1.383c17e40b497p-54},
    {0x1.6623882552225p+0, -0x1.bb60987591c34p-54},
    {0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26456p-54},
    {0x1.6dfb23c651a2fp+0, -0x1.bbe3a683c88abp-57},
    {0x1.71f75e8ec5f74p+0, -0x1.16e4786887a99p-55},
    {0x1.75feb564267c9p+0, -0x1.0245957316dd3p-54},
    {0x1.7a11473eb0187p+0, -0x1.41577ee04992fp-55},
    {0x1.7e2f336cf4e62p+0, 0x1.05d02ba15797ep-56},
    {0x1.82589994cce13p+0, -0x1.d4c1dd41532d8p-54},
    {0x1.868d99b4492edp+0, -0x1.fc6f89bd4f6bap-54},
    {0x1.8ace5422aa0dbp+0, 0x1.6e9f156864b27p-54},
    {0x1.8f1ae99157736p+0, 0x1.5cc13a2e3976cp-55},
    {0x1.93737b0cdc5e5p+0, -0x1.75fc781b57ebcp-57},
    {0x1.97d829fde4e50p+0, -0x1.d185b7c1b85d1p-54},
    {0x1.9c49182a3f090p+0, 0x1.c7c46b071f2bep-56},
    {0x1.a0c667b5de565p+0, -0x1.359495d1cd533p-54},
    {0x1.a5503b23e255dp+0, -0x1.d2f6edb8d41e1p-54},
    {0x1.a9e6b5579fdbfp+0, 0x1.0fac90ef7fd31p-54},
    {0x1.ae89f995ad3adp+0, 0x1.7a1cd345dcc81p-54},
    {0x1.b33a2b84f15fbp+0, -0x1.2805e3084d708p-57},
    {0x1.b7f76f2fb5e47p+0, -0x1.5584f7e54ac3bp-56},
    {0x1.bcc1e904bc1d2p+0, 0x1.23dd07a2d9e84p-55},
    {0x1.c199bdd85529cp+0, 0x1.11065895048ddp-55},
    {0x1.c67f12e57d14bp+0, 0x1.2884dff483cadp-54},
    {0x1.cb720dcef9069p+0, 0x1.503cbd1e949dbp-56},
    {0x1.d072d4a07897cp+0, -0x1.cbc3743797a9cp-54},
    {0x1.d5818dcfba487p+0, 0x1.2ed02d75b3707p-55},
    {0x1.da9e603db3285p+0, 0x1.c2300696db532p-54},
    {0x1.dfc97337b9b5fp+0, -0x1.1a5cd4f184b5cp-54},
    {0x1.e502ee78b3ff6p+0, 0x1.39e8980a9cc8fp-55},
    {0x1.ea4afa2a490dap+0, -0x1.e9c23179c2893p-54},
    {0x1.efa1bee615a27p+0, 0x1.dc7f486a4b6b0p-54},
    {0x1.f50765b6e4540p+0, 0x1.9d3e12dd8a18bp-54},
    {0x1.fa7c1819e90d8p+0, 0x1.74853f3a5931ep-55},
};

// pi/2 as consecutive pieces of its binary expansion, 21 bits each but the last: k * piece is
// exact for |k| < 2^32, and x - k pi/2 loses nothing to cancellation (158 bits of pi/2).
constexpr double kHalfPiPieces[] = {0x1.921fb00000000p+0,  0x1.5110a00000000p-22, 0x1.4611a00000000p-42,
                                    0x1.898cc00000000p-64, 0x1.45c0400000000p-86, 0x1.707344a409382p-105};
// ln 2 likewise, 42 bits a piece (k * piece exact for |k| < 2^11), 137 bits in all, and ln 2 / 64
// in pieces of 36 bits (k * piece exact for |k| < 2^17), 125 bits in all.
constexpr double kLn2By64Pieces[] = {0x1.62e42fefa0000p-7, 0x1.cf79abc900000p-46, 0x1.c7673007e5ed6p-79};
constexpr double kLn2Pieces[] = {0x1.62e42fefa3800p-1, 0x1.ef35793c76000p-45, 0x1.cc01f97b57a08p-87};

// ---- sin(pi x), cos(pi x) within about 0.54 ulp ----
//
// |x| = n/64 + d, n the nearest integer to 64 |x|, |d| <= 1/128, both exact (64 |x| and its
// distance to n are exact; beyond 2^45, |x| is first reduced modulo 2 by fmod, exactly). With
// n = 32 q + j (mod 128), j in [0, 32), q the quadrant, and a = j/64:
//   sin(pi (a + d)) = S + C sin(pi d) + S (cos(pi d) - 1),
//   cos(pi (a + d)) = C - S sin(pi d) + C (cos(pi d) - 1),
// S = sin(pi a), C = cos(pi a) from the table, and sin(pi |x|) = ±(sin or cos)(pi (a + d)) by q.
// pi d is formed exactly (double-double): sin(pi (a + d)) is pi d alone near a = 0, and
// cos(pi (a + d)) is -pi d alone near a = 1/2. C pi d is written pi d - (1 - C) pi d and S pi d
// is pi d - (1 - S) pi d, so that the large parts, S + pi d and C - pi d, are exact sums. The
// rest is at most 0.025 of the result, in double: the result is rounded once but for errors of
// a few hundredths of an ulp.

struct Turn {
  double s_hi, s_lo;  // sin(pi j/64)
  double c_hi, c_lo;  // cos(pi j/64)
  double e;           // 1 - cos(pi j/64)
  double f;           // 1 - sin(pi j/64)
};
constexpr Turn kTurns[] = {
    {0x0.0p+0, 0x0.0p+0, 0x1.0000000000000p+0, 0x0.0p+0, 0x0.0p+0, 0x1.0000000000000p+0},
    {0x1.91f65f10dd814p-5, -0x1.912bd0d569a90p-61, 0x1.ff621e3796d7ep-1, -0x1.c57bc2e24aa15p-57, 0x1.3bc390d250439p-10,
     0x1.e6e09a0ef227fp-1},
    {0x1.917a6bc29b42cp-4, -0x1.e2718d26ed688p-60, 0x1.fd88da3d12526p-1, -0x1.87df6378811c7p-55, 0x1.3b92e176d6d31p-8,
     0x1.cdd0b287ac97bp-1},
    {0x1.2c8106e8e613ap-3, 0x1.13000a89a11e0p-58, 0x1.fa7557f08a517p-1, -0x1.7a0a8ca13571fp-55, 0x1.62aa03dd6ba58p-7,
     0x1.b4dfbe45c67b1p-1},
    {0x1.8f8b83c69a60bp-3, -0x1.26d19b9ff8d82p-57, 0x1.f6297cff75cb0p-1, 0x1.562172a361fd3p-56, 0x1.3ad06011469fbp-6,
     0x1.9c1d1f0e5967dp-1},
    {0x1.f19f97b215f1bp-3, -0x1.42deef11da2c4p-57, 0x1.f0a7efb9230d7p-1, 0x1.52c7adc6b4989p-56, 0x1.eb0208db9e51bp-6,
     0x1.83981a137a839p-1},
    {0x1.294062ed59f06p-2, -0x1.5d28da2c4612dp-56, 0x1.e9f4156c62ddap-1, 0x1.760b1e2e3f81ep-55, 0x1.60bea939d225ap-5,
     0x1.6b5fce895307dp-1},
    {0x1.58f9a75ab1fddp-2, -0x1.efdc0d58cf620p-62, 0x1.e212104f686e5p-1, -0x1.014c76c126527p-55, 0x1.dedefb09791b4p-5,
     0x1.53832c52a7012p-1},
    {0x1.87de2a6aea963p-2, -0x1.72cedd3d5a610p-57, 0x1.d906bcf328d46p-1, 0x1.457e610231ac2p-56, 0x1.37ca1866b95cfp-4,
     0x1.3c10eaca8ab4fp-1},
    {0x1.b5d1009e15cc0p-2, 0x1.5b362cb974183p-57, 0x1.ced7af43cc773p-1, -0x1.e7b6bb5ab58aep-58, 0x1.894285e19c468p-4,
     0x1.25177fb0f51a0p-1},
    {0x1.e2b5d3806f63bp-2, 0x1.e0d891d3c6841p-58, 0x1.c38b2f180bdb1p-1, -0x1.6e0b1757c8d07p-56, 0x1.e3a6873fa1279p-4,
     0x1.0ea5163fc84e2p-1},
    {0x1.073879922ffeep-1, -0x1.a5a014347406cp-55, 0x1.b728345196e3ep-1, -0x1.bc69f324e6d61p-55, 0x1.235f2eb9a470ap-3,
     0x1.f18f0cdba0025p-2},
    {0x1.1c73b39ae68c8p-1, 0x1.b25dd267f6600p-55, 0x1.a9b66290ea1a3p-1, 0x1.9f630e8b6dac8p-60, 0x1.592675bc57974p-3,
     0x1.c71898ca32e6fp-2},
    {0x1.30ff7fce17035p-1, -0x1.efcc626f74a6fp-57, 0x1.9b3e047f38741p-1, -0x1.30ee286712474p-55, 0x1.9307ee031e2fdp-3,
     0x1.9e010063d1f96p-2},
    {0x1.44cf325091dd6p-1, 0x1.8076a2cfdc6b3p-57, 0x1.8bc806b151741p-1, -0x1.2c5e12ed1336dp-55, 0x1.d0dfe53aba2fdp-3,
     0x1.76619b5edc454p-2},
    {0x1.57d69348ceca0p-1, -0x1.75720992bfbb2p-55, 0x1.7b5df226aafafp-1, -0x1.0f537acdf0ad7p-56, 0x1.09441bb2aa0a2p-2,
     0x1.5052d96e626c1p-2},
    {0x1.6a09e667f3bcdp-1, -0x1.bdd3413b26456p-55, 0x1.6a09e667f3bcdp-1, -0x1.bdd3413b26456p-55, 0x1.2bec333018867p-2,
     0x1.2bec333018867p-2},
    {0x1.7b5df226aafafp-1, -0x1.0f537acdf0ad7p-56, 0x1.57d69348ceca0p-1, -0x1.75720992bfbb2p-55, 0x1.5052d96e626c1p-2,
     0x1.09441bb2aa0a2p-2},
    {0x1.8bc806b151741p-1, -0x1.2c5e12ed1336dp-55, 0x1.44cf325091dd6p-1, 0x1.8076a2cfdc6b3p-57, 0x1.76619b5edc454p-2,
     0x1.d0dfe53aba2fdp-3},
    {0x1.9b3e047f38741p-1, -0x1.30ee286712474p-55, 0x1.30ff7fce17035p-1, -0x1.efcc626f74a6fp-57, 0x1.9e010063d1f96p-2,
     0x1.9307ee031e2fdp-3},
    {0x1.a9b66290ea1a3p-1, 0x1.9f630e8b6dac8p-60, 0x1.1c73b39ae68c8p-1, 0x1.b25dd267f6600p-55, 0x1.c71898ca32e6fp-2,
     0x1.592675bc57974p-3},
    {0x1.b728345196e3ep-1, -0x1.bc69f324e6d61p-55, 0x1.073879922ffeep-1, -0x1.a5a014347406cp-55, 0x1.f18f0cdba0025p-2,
     0x1.235f2eb9a470ap-3},
    {0x1.c38b2f180bdb1p-1, -0x1.6e0b1757c8d07p-56, 0x1.e2b5d3806f63bp-2, 0x1.e0d891d3c6841p-58, 0x1.0ea5163fc84e2p-1,
     0x1.e3a6873fa1279p-4},
    {0x1.ced7af43cc773p-1, -0x1.e7b6bb5ab58aep-58, 0x1.b5d1009e15cc0p-2, 0x1.5b362cb974183p-57, 0x1.25177fb0f51a0p-1,
     0x1.894285e19c468p-4},
    {0x1.d906bcf328d46p-1, 0x1.457e610231ac2p-56, 0x1.87de2a6aea963p-2, -0x1.72cedd3d5a610p-57, 0x1.3c10eaca8ab4fp-1,
     0x1.37ca1866b95cfp-4},
    {0x1.e212104f686e5p-1, -0x1.014c76c126527p-55, 0x1.58f9a75ab1fddp-2, -0x1.efdc0d58cf620p-62, 0x1.53832c52a7012p-1,
     0x1.dedefb09791b4p-5},
    {0x1.e9f4156c62ddap-1, 0x1.760b1e2e3f81ep-55, 0x1.294062ed59f06p-2, -0x1.5d28da2c4612dp-56, 0x1.6b5fce895307dp-1,
     0x1.60bea939d225ap-5},
    {0x1.f0a7efb9230d7p-1, 0x1.52c7adc6b4989p-56, 0x1.f19f97b215f1bp-3, -0x1.42deef11da2c4p-57, 0x1.83981a137a839p-1,
     0x1.eb0208db9e51bp-6},
    {0x1.f6297cff75cb0p-1, 0x1.562172a361fd3p-56, 0x1.8f8b83c69a60bp-3, -0x1.26d19b9ff8d82p-57, 0x1.9c1d1f0e5967dp-1,
     0x1.3ad06011469fbp-6},
    {0x1.fa7557f08a517p-1, -0x1.7a0a8ca13571fp-55, 0x1.2c8106e8e613ap-3, 0x1.13000a89a11e0p-58, 0x1.b4dfbe45c67b1p-1,
     0x1.62aa03dd6ba58p-7},
    {0x1.fd88da3d12526p-1, -0x1.87df6378811c7p-55, 0x1.917a6bc29b42cp-4, -0x1.e2718d26ed688p-60, 0x1.cdd0b287ac97bp-1,
     0x1.3b92e176d6d31p-8},
    {0x1.ff621e3796d7ep-1, -0x1.c57bc2e24aa15p-57, 0x1.91f65f10dd814p-5, -0x1.912bd0d569a90p-61, 0x1.e6e09a0ef227fp-1,
     0x1.3bc390d250439p-10},
};

// sin(pi d) - pi d = d^3 (k3 + k5 d^2 + k7 d^4) and cos(pi d) - 1 = d^2 (k2 + k4 d^2 + k6 d^4 +
// k8 d^6), k_n = ±pi^n/n!.
constexpr double kPiD3 = -0x1.4abbce625be53p+2;
constexpr double kPiD5 = 0x1.466bc6775aae2p+1;
constexpr double kPiD7 = -0x1.32d2cce62bd86p-1;
constexpr double kPiD2 = -0x1.3bd3cc9be45dep+2;
constexpr double kPiD4 = 0x1.03c1f081b5ac4p+2;
constexpr double kPiD6 = -0x1.55d3c7e3cbffap+0;
constexpr double kPiD8 = 0x1.e1f506891babbp-3;

constexpr Halves kPiHalves = halves(kPiDD.hi);

constexpr double kRoundingShift = 0x1.8p52;  // y + shift - shift: y rounded to an integer

// |x| = n/64 + d as above, for |x| in [2^-900, 2^45) (below, the products would lose their low
// parts to underflow; beyond, |x| mod 2 is taken first): the table's row for j, the quadrant q
// (pi |x| = q pi/2 + pi (a + d) modulo 2 pi) and the series in d.
struct Reduced {
  const Turn* row;
  unsigned quadrant;
  double p;     // pi d rounded
  double tail;  // sin(pi d) - p
  double cm1;   // cos(pi d) - 1
};

// a = |x| in [2^-900, 2^45) (64 a below 2^51, for the rounding shift).
inline Reduced reduce_turns(double a) {
  const double a64 = a * 64;
  const double shifted = a64 + kRoundingShift;
  std::uint64_t bits = 0;
  std::memcpy(&bits, &shifted, sizeof bits);
  const unsigned n = static_cast<unsigned>(bits) & 127u;  // the integer's low bits
  const double d = (a64 - (shifted - kRoundingShift)) * (1.0 / 64);
  const double p = kPiDD.hi * d;
  const double p_lo = product_error(kPiHalves, halves(d), p) + kPiDD.lo * d;
  const double d2 = d * d;
  return {&kTurns[n & 31u], n >> 5, p, p_lo + d * d2 * (kPiD3 + d2 * (kPiD5 + d2 * kPiD7)),
          d2 * (kPiD2 + d2 * (kPiD4 + d2 * (kPiD6 + d2 * kPiD8)))};
}

// sin(pi (a + d)) and cos(pi (a + d)).
inline double sin_turns(const Reduced& r) {
  const Turn& t = *r.row;
  const DD sa = fast_two_sum(t.s_hi, r.p);  // |S| >= |pi d| but for j = 0, where S = 0
  return sa.hi + (sa.lo + ((t.s_lo + t.c_hi * r.tail) + (t.s_hi * r.cm1 - t.e * r.p)));
}

inline double cos_turns(const Reduced& r) {
  const Turn& t = *r.row;
  const DD ca = fast_two_sum(t.c_hi, -r.p);  // |C| >= |pi d|
  return ca.hi + (ca.lo + ((t.c_lo - t.s_hi * r.tail) + (t.c_hi * r.cm1 + t.f * r.p)));
}

// sin(pi x) for |x| below 2^-900: pi x formed at x 2^200, then scaled back with one rounding.
double tiny_sin_pi(double x) {
  const double xs = x * 0x1p200;
  const double p = kPiDD.hi * xs;
  const double p_lo = product_error(kPiHalves, halves(xs), p) + kPiDD.lo * xs;
  return scaled(fast_two_sum(p, p_lo), -200);
}

// v or -v; + 0.0 turns the zeros at the integers (sin) and half-integers (cos) into +0.
inline double signed_value(double v, bool negative) { return (negative ? -v : v) + 0.0; }

// ---- sin and cos of radians in double-double ----

// x = k pi/2 + r; returns k mod 4. From 2^32 on (where k * piece would no longer be exact), x is
// first replaced by x mod 2 pi's double (exact, fmod): the same doubles everywhere, but not
// sin x's digits.
int reduce_half_pi(double x, DD& r) {
  if (std::fabs(x) >= 0x1p32) x = std::fmod(x, 4 * kHalfPiDD.hi);
  const double k = std::nearbyint(x * kTwoOverPi);
  double hi = x;
  double lo = 0;
  for (int i = 0; i < 5; ++i) {
    const DD s = two_sum(hi, -(k * kHalfPiPieces[i]));
    hi = s.hi;
    lo += s.lo;
  }
  const DD p = two_prod(k, kHalfPiPieces[5]);
  const DD s = two_sum(hi, -p.hi);
  r = two_sum(s.hi, (lo + s.lo) - p.lo);
  const int q = static_cast<int>(std::fmod(k, 4.0));
  return q < 0 ? q + 4 : q;
}

DD sin_dd(DD r, DD r2) { return add(r, mul(mul(r, r2), series(kSinSeries, 8, r2))); }
DD cos_dd(DD r2) { return add(mul(r2, series(kCosSeries, 9, r2)), 1.0); }

// ---- exp and log in double-double ----

// exp(x) = 2^k 2^(j/64) (1 + m), x = (64 k + j) ln 2 / 64 + r, |r| <= ln 2 / 128, m = expm1 r,
// for x.hi within [-1100 ln 2, 1100 ln 2]. Returns k; sets j and m.
int exp_reduced(DD x, int& j, DD& m) {
  const double kk = std::nearbyint(x.hi * k64OverLn2);
  const DD s1 = two_sum(x.hi, -(kk * kLn2By64Pieces[0]));
  const DD s2 = two_sum(s1.hi, -(kk * kLn2By64Pieces[1]));
  const DD p = two_prod(kk, kLn2By64Pieces[2]);
  const DD s3 = two_sum(s2.hi, -p.hi);
  const DD r = two_sum(s3.hi, (((s1.lo + s2.lo) + s3.lo) - p.lo) + x.lo);
  const DD r2 = mul(r, r);
  m = add(mul(r2, series(kExpSeries, 4, r)), r);
  const int n = static_cast<int>(kk);
  j = n & 63;
  return (n - j) / 64;
}

// exp(x) / 2^k in double-double, k returned.
int exp_scaled(DD x, DD& v) {
  int j = 0;
  DD m;
  const int k = exp_reduced(x, j, m);
  v = add(mul(kExp2Table[j], m), kExp2Table[j]);
  return k;
}

// log(a) for a positive, finite double-double: a = 2^e (m + ml), m in [sqrt(1/2), sqrt(2)), m
// near i/128 (i = 90..181), c the double nearest 128/i: log(m + ml) = -log c + log(1 + r),
// r = (m + ml) c - 1 exactly (|r| <= 1/180), log(1 + r) = 2 atanh(s), s = r / (2 + r).
struct LogRow {
  double c;
  DD minus_log_c;
};
constexpr LogRow kLogTable[] = {
    {0x1.6c16c16c16c17p+0, {-0x1.68ac83e9c6a15p-2, 0x1.acd8a9145ff44p-57}},
    {0x1.6816816816817p+0, {-0x1.5d5bddf595f31p-2, -0x1.d5f75b9a23ae4p-59}},
    {0x1.642c8590b2164p+0, {-0x1.522ae0738a3d7p-2, -0x1.3840b263acb43p-56}},
    {0x1.6058160581606p+0, {-0x1.4718dc271c41cp-2, -0x1.d8fb4c14c56eep-56}},
    {0x1.5c9882b931057p+0, {-0x1.3c25277333183p-2, -0x1.152d81af5713ap-56}},
    {0x1.58ed2308158edp+0, {-0x1.314f1e1d35ce3p-2, -0x1.22966f61a3c23p-56}},
    {0x1.5555555555555p+0, {-0x1.269621134db91p-2, -0x1.e0efadd9db02ap-56}},
    {0x1.51d07eae2f815p+0, {-0x1.1bf99635a6b95p-2, 0x1.e9575c2124912p-56}},
    {0x1.4e5e0a72f0539p+0, {-0x1.1178e8227e47ap-2, -0x1.b8ce2d07f1cb7p-56}},
    {0x1.4afd6a052bf5bp+0, {-0x1.07138604d5864p-2, 0x1.24e912b16ec8bp-60}},
    {0x1.47ae147ae147bp+0, {-0x1.f991c6cb3b37ap-3, -0x1.ecca0cdf30143p-58}},
    {0x1.446f86562d9fbp+0, {-0x1.e530effe71013p-3, 0x1.f7627ef82f3f0p-57}},
    {0x1.4141414141414p+0, {-0x1.d1037f2655e7bp-3, 0x1.3f3adb7b71cbcp-58}},
    {0x1.3e22cbce4a902p+0, {-0x1.bd087383bd8aap-3, 0x1.1165504ad749ep-59}},
    {0x1.3b13b13b13b14p+0, {-0x1.a93ed3c8ad9e5p-3, -0x1.bcafa9de97202p-57}},
    {0x1.3813813813814p+0, {-0x1.95a5adcf70182p-3, -0x1.8a16283fdbd1cp-57}},
    {0x1.3521cfb2b78c1p+0, {-0x1.823c16551a3c0p-3, -0x1.6dcd318f4187ep-57}},
    {0x1.323e34a2b10bfp+0, {-0x1.6f0128b756ab9p-3, 0x1.37967087859b9p-59}},
    {0x1.2f684bda12f68p+0, {-0x1.5bf406b543db0p-3, 0x1.1f5b44c0df7f7p-61}},
    {0x1.2c9fb4d812ca0p+0, {-0x1.4913d8333b563p-3, 0x1.0d5604930f137p-58}},
    {0x1.29e4129e4129ep+0, {-0x1.365fcb0159014p-3, -0x1.bea08d2dca256p-57}},
    {0x1.27350b8812735p+0, {-0x1.23d712a49c201p-3, -0x1.51c7e9efae297p-57}},
    {0x1.2492492492492p+0, {-0x1.1178e8227e47ap-3, 0x1.0e63a5f01c693p-58}},
    {0x1.21fb78121fb78p+0, {-0x1.fe89139dbd565p-4, 0x1.ac9f4215f9394p-58}},
    {0x1.1f7047dc11f70p+0, {-0x1.da7276384469ep-4, -0x1.401fa71733017p-58}},
    {0x1.1cf06ada2811dp+0, {-0x1.b6ac88dad5b1dp-4, 0x1.002bf768e52d0p-58}},
    {0x1.1a7b9611a7b96p+0, {-0x1.9335e5d594988p-4, 0x1.478a85704ccb7p-58}},
    {0x1.1811811811812p+0, {-0x1.700d30aeac0e8p-4, -0x1.a36a677b4c8b2p-59}},
    {0x1.15b1e5f75270dp+0, {-0x1.4d3115d207eacp-4, -0x1.da7d0b1e10b2fp-60}},
    {0x1.135c81135c811p+0, {-0x1.2aa04a44717a1p-4, -0x1.aea2c72d05c08p-58}},
    {0x1.1111111111111p+0, {-0x1.08598b59e3a06p-4, 0x1.dd7009902bf32p-58}},
    {0x1.0ecf56be69c90p+0, {-0x1.ccb73cdddb2d0p-5, 0x1.e48fb0500efd5p-59}},
    {0x1.0c9714fbcda3bp+0, {-0x1.894aa149fb34bp-5, 0x1.2ba0b44cfaee5p-59}},
    {0x1.0a6810a6810a7p+0, {-0x1.466aed42de3f9p-5, 0x1.9badefe942718p-60}},
    {0x1.0842108421084p+0, {-0x1.0415d89e74440p-5, -0x1.c05cf1d753621p-59}},
    {0x1.0624dd2f1a9fcp+0, {-0x1.8492528c8cac5p-6, 0x1.d192d0619fa68p-60}},
    {0x1.0410410410410p+0, {-0x1.0205658935837p-6, -0x1.27c8e8416e717p-60}},
    {0x1.0204081020408p+0, {-0x1.010157588de69p-7, -0x1.46662d417cecep-62}},
    {0x1.0000000000000p+0, {0x0.0p+0, 0x0.0p+0}},
    {0x1.fc07f01fc07f0p-1, {0x1.fe02a6b106799p-8, -0x1.e44b7e3711e7fp-67}},
    {0x1.f81f81f81f820p-1, {0x1.fc0a8b0fc03c4p-7, -0x1.83092c5964281p-62}},
    {0x1.f44659e4a4271p-1, {0x1.7b91b07d5b126p-6, -0x1.6d80ab38e9430p-62}},
    {0x1.f07c1f07c1f08p-1, {0x1.f829b0e7832f8p-6, 0x1.33e3f04f1ef25p-60}},
    {0x1.ecc07b301ecc0p-1, {0x1.39e87b9febd68p-5, -0x1.5bfa937f551b7p-59}},
    {0x1.e9131abf0b767p-1, {0x1.77458f632dcffp-5, 0x1.8d3ca87b92968p-63}},
    {0x1.e573ac901e574p-1, {0x1.b42dd711971b9p-5, 0x1.0a34531f67db5p-59}},
    {0x1.e1e1e1e1e1e1ep-1, {0x1.f0a30c01162a8p-5, 0x1.85f325c5bbacdp-59}},
    {0x1.de5d6e3f8868ap-1, {0x1.16536eea37ae3p-4, 0x1.2189705cf74cap-58}},
    {0x1.dae6076b981dbp-1, {0x1.341d7961bd1d0p-4, -0x1.3599f227becbbp-58}},
    {0x1.d77b654b82c34p-1, {0x1.51b073f06183cp-4, -0x1.5b61c65e5741ap-58}},
    {0x1.d41d41d41d41dp-1, {0x1.6f0d28ae56b4ep-4, -0x1.20db323097324p-59}},
    {0x1.d0cb58f6ec074p-1, {0x1.8c345d6319b23p-4, -0x1.294d2f5668495p-58}},
    {0x1.cd85689039b0bp-1, {0x1.a926d3a4ad562p-4, -0x1.d7a16eab1e2adp-59}},
    {0x1.ca4b3055ee191p-1, {0x1.c5e548f5bc743p-4, 0x1.2eb0bf7c0b0d9p-59}},
    {0x1.c71c71c71c71cp-1, {0x1.e27076e2af2eap-4, -0x1.61578001e015ap-60}},
    {0x1.c3f8f01c3f8f0p-1, {0x1.fec9131dbeabcp-4, -0x1.5746b9981b36cp-58}},
    {0x1.c0e070381c0e0p-1, {0x1.0d77e7cd08e5bp-3, 0x1.9a5dc5e9030adp-57}},
    {0x1.bdd2b899406f7p-1, {0x1.1b72ad52f67a2p-3, -0x1.fbe7ee5c69946p-57}},
    {0x1.bacf914c1bad0p-1, {0x1.29552f81ff521p-3, 0x1.301771c407dc0p-57}},
    {0x1.b7d6c3dda338bp-1, {0x1.371fc201e8f75p-3, 0x1.e6cb62af18a02p-62}},
    {0x1.b4e81b4e81b4fp-1, {0x1.44d2b6ccb7d1cp-3, 0x1.7d3d950f87e23p-59}},
    {0x1.b2036406c80d9p-1, {0x1.526e5e3a1b438p-3, -0x1.546ff8a470d3ap-57}},
    {0x1.af286bca1af28p-1, {0x1.5ff3070a793d6p-3, -0x1.bc60efafc6f6cp-58}},
    {0x1.ac5701ac5701bp-1, {0x1.6d60fe719d21bp-3, 0x1.d551d97132e87p-57}},
    {0x1.a98ef606a63bep-1, {0x1.7ab890210d907p-3, -0x1.1072534a57e7dp-57}},
    {0x1.a6d01a6d01a6dp-1, {0x1.87fa06520c911p-3, -0x1.9f7fdbfa08d9ap-57}},
    {0x1.a41a41a41a41ap-1, {0x1.9525a9cf456b6p-3, -0x1.26fb3e2b1d1dap-57}},
    {0x1.a16d3f97a4b02p-1, {0x1.a23bc1fe2b561p-3, 0x1.24dc46c1ea664p-57}},
    {0x1.9ec8e951033d9p-1, {0x1.af3c94e80bff3p-3, 0x1.a3398064df33ep-57}},
    {0x1.9c2d14ee4a102p-1, {0x1.bc286742d8cd4p-3, 0x1.cfce744870f57p-58}},
    {0x1.999999999999ap-1, {0x1.c8ff7c79a9a20p-3, -0x1.4f689f8434011p-57}},
    {0x1.970e4f80cb872p-1, {0x1.d5c216b4fbb94p-3, -0x1.a37794d03657dp-58}},
    {0x1.948b0fcd6e9e0p-1, {0x1.e27076e2af2e8p-3, -0x1.61578001e015ep-59}},
    {0x1.920fb49d0e229p-1, {0x1.ef0adcbdc5935p-3, 0x1.e8637950dc20dp-57}},
    {0x1.8f9c18f9c18fap-1, {0x1.fb9186d5e3e29p-3, 0x1.355519b0de535p-57}},
    {0x1.8d3018d3018d3p-1, {0x1.0402594b4d041p-2, -0x1.08ec217a5022dp-57}},
    {0x1.8acb90f6bf3aap-1, {0x1.0a324e27390e2p-2, 0x1.bdcfde8061c03p-56}},
    {0x1.886e5f0abb04ap-1, {0x1.1058bf9ae4ad4p-2, 0x1.3f415699663ecp-63}},
    {0x1.8618618618618p-1, {0x1.1675cababa60fp-2, 0x1.ce63eab883727p-61}},
    {0x1.83c977ab2beddp-1, {0x1.1c898c16999fbp-2, 0x1.9f1a39d500e3cp-56}},
    {0x1.8181818181818p-1, {0x1.22941fbcf7966p-2, -0x1.dbd7ac258a2bdp-58}},
    {0x1.7f405fd017f40p-1, {0x1.2895a13de86a4p-2, 0x1.7ad24c13f040fp-56}},
    {0x1.7d05f417d05f4p-1, {0x1.2e8e2bae11d31p-2, -0x1.1e99b72bd7bf2p-57}},
    {0x1.7ad2208e0ecc3p-1, {0x1.347dd9a987d56p-2, -0x1.16ea62c048cfbp-56}},
    {0x1.78a4c8178a4c8p-1, {0x1.3a64c556945eap-2, 0x1.cbcd735d03424p-60}},
    {0x1.767dce434a9b1p-1, {0x1.404308686a7e4p-2, -0x1.f79f6c1059cdbp-57}},
    {0x1.745d1745d1746p-1, {0x1.4618bc21c5ec2p-2, -0x1.7a42642661c62p-61}},
    {0x1.724287f46debcp-1, {0x1.4be5f957778a1p-2, -0x1.4b366b609027ap-58}},
    {0x1.702e05c0b8170p-1, {0x1.51aad872df82ep-2, -0x1.d8db0a7cc1543p-56}},
    {0x1.6e1f76b4337c7p-1, {0x1.5767717455a6cp-2, -0x1.fb2a49af933e8p-57}},
    {0x1.6c16c16c16c17p-1, {0x1.5d1bdbf5809cap-2, -0x1.7dc9c7c23801fp-56}},
    {0x1.6a13cd1537290p-1, {0x1.62c82f2b9c796p-2, -0x1.090a0dd59fe35p-58}},
};
// atanh s = s + s^3 sum kLogSeries[i] s^(2i): 1 / (2i+3)
constexpr DD kLogSeries[] = {
    {0x1.5555555555555p-2, 0x1.5555555555555p-56},  {0x1.999999999999ap-3, -0x1.999999999999ap-57},
    {0x1.2492492492492p-3, 0x1.2492492492492p-57},  {0x1.c71c71c71c71cp-4, 0x1.c71c71c71c71cp-58},
    {0x1.745d1745d1746p-4, -0x1.745d1745d1746p-59}, {0x1.3b13b13b13b14p-4, -0x1.3b13b13b13b14p-58},
    {0x1.1111111111111p-4, 0x1.1111111111111p-60},
};

DD log_dd(DD a) {
  int e = 0;
  double m = std::frexp(a.hi, &e);
  if (m < 0x1.6a09e667f3bcdp-1) {
    m *= 2;
    --e;
  }
  const double ml = std::ldexp(a.lo, -e);
  const LogRow& row = kLogTable[static_cast<int>(std::nearbyint(m * 128)) - 90];
  const DD mc = two_prod(m, row.c);
  const DD r = add(two_sum(mc.hi - 1, mc.lo), ml * row.c);  // mc.hi - 1 exact (Sterbenz)
  const DD s = div(r, add(r, 2.0));
  const DD s2 = mul(s, s);
  const DD half_log = add(mul(mul(s, s2), series(kLogSeries, 3, s2)), s);
  const DD log_m = add(row.minus_log_c, DD{2 * half_log.hi, 2 * half_log.lo});
  if (e == 0) return log_m;
  const double ed = e;
  const DD e_ln2 = add(two_sum(ed * kLn2Pieces[0], ed * kLn2Pieces[1]), two_prod(ed, kLn2Pieces[2]));
  return add(e_ln2, log_m);
}

// asin z for |z| <= 1/2 (z in double-double).
DD asin_dd(DD z) {
  const DD z2 = mul(z, z);
  return add(mul(mul(z, z2), series(kAsinSeries, 26, z2)), z);
}

// The three rare cases: NaN or infinite x (NaN), |x| below 2^-900 (sin pi x = pi x, cos = 1),
// and |x| beyond 2^45 (|x| mod 2, exact, is reduced instead). False when the result is set.
bool in_turns_range(double x, double& a, double& s, double& c) {
  if (!std::isfinite(x)) {
    s = c = x - x;
    return false;
  }
  if (a < 0x1p-900) {
    s = tiny_sin_pi(x) + 0.0;  // + 0.0: sin_pi(-0) = +0
    c = 1.0;
    return false;
  }
  a = std::fmod(a, 2.0);
  return true;
}

// sin(pi (q/2 + t)) = sin, cos, -sin, -cos of pi t for q = 0, 1, 2, 3; cos(pi (q/2 + t)) = cos,
// -sin, -cos, sin.
inline bool sin_negative(unsigned q, double x) { return ((q >> 1) & 1u) != (x < 0); }
inline bool cos_negative(unsigned q) { return ((q + 1) >> 1 & 1u) != 0; }

}  // namespace

double sin_pi(double x) {
  double a = std::fabs(x);
  if (!(a >= 0x1p-900 && a < 0x1p45)) {
    double s, c;
    if (!in_turns_range(x, a, s, c)) return s;
  }
  const Reduced r = reduce_turns(a);
  return signed_value(r.quadrant & 1u ? cos_turns(r) : sin_turns(r), sin_negative(r.quadrant, x));
}

double cos_pi(double x) {
  double a = std::fabs(x);
  if (!(a >= 0x1p-900 && a < 0x1p45)) {
    double s, c;
    if (!in_turns_range(x, a, s, c)) return c;
  }
  const Reduced r = reduce_turns(a);
  return signed_value(r.quadrant & 1u ? sin_turns(r) : cos_turns(r), cos_negative(r.quadrant));
}

void sin_cos_pi(double x, double& s, double& c) {
  double a = std::fabs(x);
  if (!(a >= 0x1p-900 && a < 0x1p45)) {
    if (!in_turns_range(x, a, s, c)) return;
  }
  const Reduced r = reduce_turns(a);
  const double sv = sin_turns(r);
  const double cv = cos_turns(r);
  s = signed_value(r.quadrant & 1u ? cv : sv, sin_negative(r.quadrant, x));
  c = signed_value(r.quadrant & 1u ? sv : cv, cos_negative(r.quadrant));
}

void sin_cos_pi(double x, DoubleDouble& s, DoubleDouble& c) {
  if (!std::isfinite(x)) {
    s = c = DD(x - x);  // NaN
    return;
  }
  // x = sign (k + r), every step exact, then r to [0, 1/4] by the symmetries of sin and cos
  // about 1, 1/2 and 1/4; pi r to double-double, and the series of sin_dd and cos_dd.
  double r = std::fmod(std::fabs(x), 2.0);
  bool sine_negative = x < 0;
  bool cosine_negative = false;
  if (r >= 1) {
    r -= 1;
    sine_negative = !sine_negative;
    cosine_negative = true;
  }
  if (r > 0.5) {
    r = 1 - r;
    cosine_negative = !cosine_negative;
  }
  const bool swap = r > 0.25;
  if (swap) r = 0.5 - r;
  const DD u = add(two_prod(kPiDD.hi, r), kPiDD.lo * r);
  const DD u2 = mul(u, u);
  const DD sn = sin_dd(u, u2);
  const DD cs = cos_dd(u2);
  s = swap ? cs : sn;
  c = swap ? sn : cs;
  if (sine_negative) s = neg(s);
  if (cosine_negative) c = neg(c);
}

double sin(double x) {
  if (!std::isfinite(x)) return x - x;
  if (std::fabs(x) < 0x1p-30) return x;  // x - x^3/6 rounds to x
  DD r;
  const int q = reduce_half_pi(x, r);
  const DD r2 = mul(r, r);
  DD v = (q & 1) ? cos_dd(r2) : sin_dd(r, r2);
  if (q >= 2) v = neg(v);
  return v.hi + v.lo;
}

double cos(double x) {
  if (!std::isfinite(x)) return x - x;
  if (std::fabs(x) < 0x1p-30) return 1.0;  // 1 - x^2/2 rounds to 1
  DD r;
  const int q = reduce_half_pi(x, r);
  const DD r2 = mul(r, r);
  DD v = (q & 1) ? sin_dd(r, r2) : cos_dd(r2);
  if (q == 1 || q == 2) v = neg(v);
  return v.hi + v.lo;
}

double tan(double x) {
  if (!std::isfinite(x)) return x - x;
  if (std::fabs(x) < 0x1p-30) return x;  // x + x^3/3 rounds to x
  DD r;
  const int q = reduce_half_pi(x, r);
  const DD r2 = mul(r, r);
  const DD s = sin_dd(r, r2);
  const DD c = cos_dd(r2);
  const DD v = (q & 1) ? neg(div(c, s)) : div(s, c);
  return v.hi + v.lo;
}

double acos(double x) {
  if (std::isnan(x)) return x;
  const double a = std::fabs(x);
  if (a > 1) return kNaN;
  DD v;
  if (a <= 0.5) {
    v = sub(kHalfPiDD, asin_dd({x, 0}));
  } else {
    // acos a = 2 asin(sqrt((1 - a)/2)); 1 - a and the halving are exact.
    const DD as = asin_dd(sqrt_dd((1 - a) * 0.5));
    v = {2 * as.hi, 2 * as.lo};
    if (x < 0) v = sub(kPiDD, v);
  }
  return v.hi + v.lo;
}

double exp(double x) {
  if (std::isnan(x)) return x;
  if (x > 710) return kInf;
  if (x < -746) return 0;
  DD v;
  const int k = exp_scaled({x, 0}, v);
  return scaled(v, k);
}

double expm1(double x) {
  if (std::isnan(x)) return x;
  if (std::fabs(x) < 0x1p-54) return x;  // x + x^2/2 rounds to x (and keeps -0)
  if (x > 710) return kInf;
  if (x < -40) return -1.0;  // -1 + exp(x), exp(x) < 2^-57
  int j = 0;
  DD m;
  const int k = exp_reduced({x, 0}, j, m);
  if (k == 0 && j == 0) return m.hi + m.lo;
  const DD t = kExp2Table[j];
  if (k > 1000) return scaled(add(mul(t, m), t), k);  // the -1 is far below the last place
  // 2^k (T - 2^-k + T m): T - 2^-k is exact where it cancels (k = 0 or -1, Sterbenz).
  const DD v = add(add(two_sum(t.hi, -std::ldexp(1.0, -k)), t.lo), mul(t, m));
  return std::ldexp(v.hi + v.lo, k);
}

double log(double x) {
  if (std::isnan(x)) return x;
  if (x < 0) return kNaN;
  if (x == 0) return -kInf;
  if (std::isinf(x)) return x;
  const DD v = log_dd({x, 0});
  return v.hi + v.lo;
}

double log1p(double x) {
  if (std::isnan(x)) return x;
  if (std::fabs(x) < 0x1p-54) return x;  // x - x^2/2 rounds to x (and keeps -0)
  if (x < -1) return kNaN;
  if (x == -1) return -kInf;
  if (std::isinf(x)) return x;
  const DD v = log_dd(two_sum(1.0, x));
  return v.hi + v.lo;
}

double log10(double x) {
  if (std::isnan(x)) return x;
  if (x < 0) return kNaN;
  if (x == 0) return -kInf;
  if (std::isinf(x)) return x;
  const DD v = mul(log_dd({x, 0}), kLog10eDD);
  return v.hi + v.lo;
}

double pow(double x, double y) {
  if (y == 0 || x == 1) return 1.0;
  if (std::isnan(x) || std::isnan(y)) return x + y;
  const double ax = std::fabs(x);
  if (std::isinf(y)) {
    if (ax == 1) return 1.0;  // (-1)^±inf
    return (ax < 1) == (y > 0) ? 0.0 : kInf;
  }
  const bool y_integer = std::trunc(y) == y;
  const bool y_odd = y_integer && std::fabs(y) < 0x1p53 && std::fmod(y, 2.0) != 0;
  if (x == 0 || std::isinf(x)) {
    // 0^y and inf^y: 0 or inf, negative for an odd y and a negative x.
    const double magnitude = (x == 0) == (y < 0) ? kInf : 0.0;
    return y_odd ? std::copysign(magnitude, x) : magnitude;
  }
  if (x < 0 && !y_integer) return kNaN;
  double v;
  if (y == 1) {
    v = ax;
  } else if (y == 2) {
    v = ax * ax;
  } else if (y == -1) {
    v = 1 / ax;
  } else if (y == 0.5) {
    v = std::sqrt(ax);
  } else {
    const DD l = log_dd({ax, 0});
    const double estimate = l.hi * y;
    if (estimate > 710) {
      v = kInf;
    } else if (estimate < -746) {
      v = 0;
    } else {
      DD e;
      const int k = exp_scaled(mul(l, y), e);
      v = scaled(e, k);
    }
  }
  return x < 0 && y_odd ? -v : v;
}

}  // namespace fir::math
