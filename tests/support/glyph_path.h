#ifndef PATHTEST_TESTS_SUPPORT_GLYPH_PATH_H
#define PATHTEST_TESTS_SUPPORT_GLYPH_PATH_H

// A path shaped like set text, for the fuzzers, the fault-injection test and
// the benchmarks: a row of "o"-like glyphs, each an outer and an inner closed
// contour of four lines and four curves, the way a font's outlines reach the
// host (moves, lines, control points, curve ends and closes).

#include <cstddef>
#include <vector>

#include "pathtest/host.h"

// Elements per glyph: two contours of one move, four lines, four curves of
// three elements and one close.
constexpr std::size_t nGlyphElements = 36;

// The first count elements of an endless row of such glyphs, ten units apart
// on the baseline y = 0 and seven units high.
std::vector<HOSTPATH> GlyphPath(std::size_t count);

#endif
