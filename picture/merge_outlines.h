#ifndef PATHTEST_PICTURE_MERGE_OUTLINES_H
#define PATHTEST_PICTURE_MERGE_OUTLINES_H

// One outline for a text whose glyphs overlap, as the letters of joined
// scripts (Arabic, Devanagari) do where they meet: each glyph's own contour
// would be stroked inside its neighbour.

#include <vector>

#include "pathtest/host.h"

// The union of the path's contours under the non-zero rule, as closed
// polygons of lines: curves are flattened first into segments at most
// dMergeTolerance from them, and a command that bends the result bends each
// segment's end points.
std::vector<HOSTPATH> MergedOutlines(const std::vector<HOSTPATH>& outlines);

constexpr double dMergeTolerance = 0.02;

#endif
