// Whether a double is the one nearest an exact value, decided exactly: the
// place statistics promise the nearest double for each expected place and
// spread.
#pragma once

#include <gmpxx.h>

#include <cmath>
#include <limits>

namespace fuzzing {

// Whether `x` is a double nearest `exact` (either one at a tie).
inline bool NearestTo(double x, const mpq_class& exact) {
    if (!std::isfinite(x)) return false;
    const mpq_class distance = abs(mpq_class(x) - exact);
    for (const double neighbour : {std::nextafter(x, -INFINITY), std::nextafter(x, INFINITY)})
        if (abs(mpq_class(neighbour) - exact) < distance) return false;
    return true;
}

// Whether `x` is the double nearest the square root of `square` (>= 0):
// the square lies between the squares of the midpoints to x's neighbours.
inline bool NearestToSquareRoot(double x, const mpq_class& square) {
    if (!std::isfinite(x) || x < 0) return false;
    if (x == 0) {
        const mpq_class half = mpq_class(std::numeric_limits<double>::denorm_min()) / 2;
        return square <= half * half;
    }
    const mpq_class below = (mpq_class(std::nextafter(x, 0.0)) + mpq_class(x)) / 2;
    const mpq_class above = (mpq_class(x) + mpq_class(std::nextafter(x, INFINITY))) / 2;
    return below * below <= square && square <= above * above;
}

}  // namespace fuzzing
