#ifndef PATHTEST_HOSTS_SUBDIVIDE_H
#define PATHTEST_HOSTS_SUBDIVIDE_H

// Splitting a host path into short pieces, so that an effect, which maps
// only the points it is given, bends straight edges too.

#include <vector>

#include "pathtest/host.h"

// At most this many pieces come from one segment, however short the limit:
// past it a segment's pieces are longer than asked (LongestSubdividedPiece
// tells by how much), and the total stays bounded by the path's length.
constexpr int nMaxPiecesPerSegment = 4096;

// The same outline with every segment split until no piece is longer than
// maxLength: lines into equal lines, curves by de Casteljau halving into
// curves whose control polygon is at most maxLength long (a bound on their
// length). The edge that a close draws back to its subpath's start is split
// into lines before the close. The path is read as ReadPath reads it, so
// every curve comes out with both its control points; moves and unknown
// elements pass unchanged. maxLength must be positive.
std::vector<HOSTPATH> SubdividePath(const std::vector<HOSTPATH>& path, double maxLength);

// The longest piece that SubdividePath(path, maxLength) makes, measured as
// it measures (a line's length, a curve's control polygon), without making
// the path: above maxLength only where a segment needed more than
// nMaxPiecesPerSegment pieces; 0 for a path without segments.
double LongestSubdividedPiece(const std::vector<HOSTPATH>& path, double maxLength);

// At least as many pieces as SubdividePath(path, maxLength) makes, without
// making them, from the lengths of the control polygons of the segments the
// path reader gives: a curve is no longer than its control polygon, and
// halving a curve until its polygon fits makes at most twice the pieces that
// the length needs.
double SubdividedPiecesAtMost(const std::vector<HOSTPATH>& path, double maxLength);

#endif
