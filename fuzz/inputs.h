#ifndef PATHTEST_FUZZ_INPUTS_H
#define PATHTEST_FUZZ_INPUTS_H

// Inputs that the path and host targets pick from: parameter strings and
// coordinates that are not ordinary numbers.

#include <cstddef>

struct CParamsRow {
  const char* szParams;
  std::size_t nColours;
};

// Every effect, with ordinary parameters and with those at the ends of their
// ranges, and every kind of painting; boxes small enough to log each call.
extern const CParamsRow aParams[];
extern const std::size_t nParamsRows;

// NaN, the infinities, the largest, smallest and denormal doubles and a few
// numbers where rounding shows.
extern const double aSpecial[];
extern const std::size_t nSpecial;

#endif
