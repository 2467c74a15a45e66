#ifndef PATHTEST_TESTS_SUPPORT_BEND_ERROR_H
#define PATHTEST_TESTS_SUPPORT_BEND_ERROR_H

// How well a split path lets the command draw a bend, for the tests and the
// benchmarks of subdivision.

#include <string>
#include <vector>

#include "pathtest/host.h"

// How far what the command draws of `given` (the path it is handed, a split
// of `original`) lies from the exact bend of `original` (the string's
// effect mapping every point of it): the largest distance either way
// between the two, each drawn densely, in the bent picture's units. Both
// are bent with the base rectangle the command measures on `given`. A
// string the command rejects bends nothing: 0.
double BendError(const std::vector<HOSTPATH>& original, const std::vector<HOSTPATH>& given,
                 const std::string& parameters);

// The segments of a path, as the path reader gives them: its lines, curves
// and the closes that draw an edge back.
int SegmentCount(const std::vector<HOSTPATH>& path);

#endif
