#ifndef PATHTEST_HOSTS_SUBDIVIDE_H
#define PATHTEST_HOSTS_SUBDIVIDE_H

// Splitting a host path into pieces, so that an effect, which maps only the
// points it is given, bends straight edges too.

#include <string>
#include <vector>

#include "pathtest/host.h"

// At most this many pieces come from one segment, however short the limit
// or fine the flatness: past it a segment's pieces are longer than asked, or
// stray further from the bend (CSplitPath::dCapped tells by how much).
constexpr int nMaxPiecesPerSegment = 4096;

// How the tools split the outlines before the command bends them: not at
// all, into pieces at most dValue long, or each segment where the bend the
// parameter string asks for takes it further than dValue (in the bent
// picture's units) from the straight or cubic piece the command draws.
enum class ESubdivision { none, uniform, adaptive };
struct CSubdivision {
  ESubdivision mode = ESubdivision::none;
  double dValue = 0;  // above 0 for uniform and adaptive
};

// The flatness the tools follow a bend with when nobody says otherwise: a
// quarter of a point, below what the eye sees at a point a pixel.
constexpr double dDefaultFlatness = 0.25;

struct CSplitPath {
  std::vector<HOSTPATH> path;
  // The split would make more pieces than it may: path is not the whole.
  bool bTooMany = false;
  // Where a segment needed more than nMaxPiecesPerSegment pieces: the
  // longest of its pieces (uniform), or the farthest one strays from its
  // bend (adaptive); 0 where none did.
  double dCapped = 0;
};

// The path split as `how` says, the bend read from the parameter string as
// the command reads it and fitted to the path's bounds as the command fits
// the path it is given (a string the command rejects bends nothing, so it
// splits nothing). Lines become lines and curves curves, split by de
// Casteljau (halving them, or in the adaptive split at the sample that
// strays farthest), each with both its control points; the edge that a
// close draws back to its subpath's start is split into lines before the
// close (the adaptive split leaves the last of them to the close, so that
// an edge the bend keeps straight gains no element); moves and unknown
// elements pass unchanged. Past maxPieces elements
// (0: no bound) the split stops with bTooMany. The path is read as ReadPath
// reads it.
CSplitPath SplitPath(const std::vector<HOSTPATH>& path, const CSubdivision& how, const std::string& parameters,
                     double maxPieces = 0);

// The uniform split: every segment until no piece is longer than maxLength,
// lines into equal lines, curves into curves whose control polygon (a bound
// on their length) is at most maxLength long. maxLength must be positive.
std::vector<HOSTPATH> SubdividePath(const std::vector<HOSTPATH>& path, double maxLength);

// The longest piece that SubdividePath(path, maxLength) makes of a segment
// that needed more than nMaxPiecesPerSegment pieces, measured as it
// measures (a line's length, a curve's control polygon), without making the
// path: 0 where no segment did.
double LongestSubdividedPiece(const std::vector<HOSTPATH>& path, double maxLength);

// At least as many pieces as SubdividePath(path, maxLength) makes, without
// making them, from the lengths of the control polygons of the segments the
// path reader gives: a curve is no longer than its control polygon, and
// halving a curve until its polygon fits makes at most twice the pieces that
// the length needs.
double SubdividedPiecesAtMost(const std::vector<HOSTPATH>& path, double maxLength);

#endif
