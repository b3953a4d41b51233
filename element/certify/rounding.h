// The rounding model of every certified figure, in one place: the unit of rounding, the bound
// that a subtraction is rounded below, what a de Casteljau cut adds to the rounding of a piece,
// and the slack that covers underflow.
//
// Every figure is a double computed by additions, subtractions, multiplications and divisions
// by constants, each of which rounds to nearest: |fl(a op b) - (a op b)| <= u |a op b|,
// u = 2^-53 (rndUnit), except that a product or quotient below the normal range may be off by up
// to 2^-1075 more. Written out, the computed value of an expression is the sum of its monomials
// in the exact inputs, each multiplied by at most n factors (1 + delta), n the roundings met
// along it: one more than the larger count of a sum's operands, one more than the sum of a
// product's. So it lies within gamma_n A of the exact value, gamma_n = n u / (1 - n u), where A
// is the same expression evaluated on absolute values of the inputs and constants. A bound is
// taken as (n u A + 2^-1000) (1 + 2^-20) (rndBound):
// - the factor 1 + 2^-20 (rndSafety) covers 1 / (1 - n u), A being evaluated on rounded inputs
//   rather than exact ones ((1 - u)^-2 for a quadratic), and the rounding of A and of the bound
//   itself (all terms nonnegative, fewer than 100 roundings): below 1 + 1e-13 together;
// - 2^-1000 (rndUnderflowSlack) covers the underflows: the certified figures are all computed
//   in scaled units (element/certify/bezier.h), where no value exceeds 2^20 and fewer than 10^4
//   operations enter one figure, so their terms add up to less than 2^-1040.
//
// A de Casteljau cut at 1/2 takes 0.5 (a + b) of neighbouring coefficients, level by level. The
// averaging carries the errors of the piece over at most unchanged (a convex combination), and
// each of the at most d levels adds one rounding of the sum, at most u m, m the largest
// |coefficient| of the piece (the halving is exact in binary but below the normal range, and the
// values stay within m (1 + u)^d). So each half inherits err + d u m, with the slack and the
// safety factor as above (rndCutError).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

constexpr double rndUnit = 0x1p-53;
constexpr double rndSafety = 1.0 + 0x1p-20;
constexpr double rndUnderflowSlack = 0x1p-1000;

// The bound on the rounding of a figure met along n roundings whose computation on absolute
// values gives magnitude (see above).
inline double rndBound(int n, double magnitude) {
    return (n * rndUnit * magnitude + rndUnderflowSlack) * rndSafety;
}

// A double not above the exact a - b: the rounded difference moved one step down (exact when b
// is zero). For finite a and b.
inline double rndBelow(double a, double b) {
    const double x = a - b;
    if (b == 0.0) return x;
    // The next double toward minus infinity, as nextafter gives it, from the bits.
    if (x == 0.0) return -std::numeric_limits<double>::denorm_min();
    if (!std::isfinite(x)) return x;
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    bits += x > 0.0 ? ~std::uint64_t{0} : std::uint64_t{1};
    double y;
    std::memcpy(&y, &bits, sizeof y);
    return y;
}

// The rounding bound of either half of a piece of degree d whose coefficients are within err of
// the exact ones and at most mag in magnitude (see above). Halving zeros is exact.
inline double rndCutError(double err, int d, double mag) {
    return mag > 0.0 ? (err + d * rndUnit * mag + rndUnderflowSlack) * rndSafety : err;
}
