#ifndef PATHTEST_RENDER_PATHREADER_H
#define PATHTEST_RENDER_PATHREADER_H

// Reading a HOSTPATH element array as whole segments. Everything that walks a
// host's path goes through this reader, so that a curve, a close or a
// malformed run of elements means the same to the distortion, to the hosts
// and to the tools around them.

#include "pathtest/host.h"

struct CPathPoint {
  double x;
  double y;
};

enum class EPathSegment {
  Move,     // to: the start of a new subpath
  Line,     // from the pen to `to`
  Curve,    // from the pen through c1 and c2 to `to`
  Close,    // from the pen back to `to`, the subpath's start
  Unknown,  // an element of any other letter: it draws nothing and moves nothing
};

struct CPathSegment {
  EPathSegment kind;
  CPathPoint from;  // where the pen was; a Move's and an Unknown's is their own point
  CPathPoint c1;    // a curve's control points
  CPathPoint c2;
  CPathPoint to;
  const HOSTPATH* pElement;  // the element the segment ends with
};

// The points of n elements from e on, as they stand.
struct CElementPoints {
  int operator()(const HOSTPATH* e, int n, CPathPoint* points) const {
    for (int i = 0; i < n; ++i) points[i] = {e[i].x, e[i].y};
    return n;
  }
};

// How many elements the reader asks a map for at once.
constexpr int nPathBlock = 64;

// Reads `count` elements as whole segments and hands each to sink, in
// order: sink(segment) returns false to stop the reading there. Map gives
// the elements' points (a shift and an effect, for the distortion), a run at
// a time ahead of the reader: map(e, n, points) writes the points of the n
// elements from e on (n at most nPathBlock), each element's once, in array
// order, and returns how many of them may be read; fewer than n ends the
// reading before the first element it left out. ReadPath returns false if
// the sink or the map ended the reading before the last element.
//
// Guarantees, for any letters in any order:
// - 'm' is a Move and 'l' a Line; 'c' is a Curve whose control points are
//   those of the latest '1' and the latest '2' element read so far. They
//   outlast the curve that used them, so a curve end without control points
//   of its own reuses the ones before it. Before any '1' the first control
//   point is the pen (the curve leaves straight), before any '2' the second
//   is the curve's end (it arrives straight).
// - '1' and '2' give no segment; 'h' is a Close back to the latest Move's
//   point, after which the pen is there. 'h' ends with that point, not with
//   its own.
// - Before any Move: a Close leaves the pen where it is and closes to it.
// - Before the pen has been anywhere (no Move, Line, Curve or Close has
//   placed it), a segment starts at its own end, and a Close ends at its own
//   element's point and leaves the pen nowhere.
// - Any other letter is an Unknown segment at its own point.
template <class Sink, class Map = CElementPoints>
bool ReadPath(const HOSTPATH* elements, int count, Sink&& sink, Map&& map = Map()) {
  // The reader's state points at points rather than holding them, so that
  // across a sink's calls it stays in registers that calls keep. Null is
  // "not yet": no pen, no move, no '1', no '2'.
  const CPathPoint* pen = nullptr;
  const CPathPoint* start = nullptr;
  const CPathPoint* first = nullptr;
  const CPathPoint* second = nullptr;
  CPathPoint points[nPathBlock];
  // Where the state's points go before the map overwrites the block they
  // are in. Only the pen may point at another's slot (the start's, after a
  // close), and it moves first.
  CPathPoint kept[4];
  const auto keep = [&kept](const CPathPoint*& p, int slot) {
    if (p == nullptr) return;
    kept[slot] = *p;
    p = &kept[slot];
  };
  const int nElements = count > 0 ? count : 0;
  for (int nDone = 0; nDone < nElements; nDone += nPathBlock) {
    keep(pen, 0);
    keep(start, 1);
    keep(first, 2);
    keep(second, 3);
    const HOSTPATH* const block = elements + nDone;
    const int nAsked = nElements - nDone < nPathBlock ? nElements - nDone : nPathBlock;
    const int nRead = map(block, nAsked, points);
    for (int i = 0; i < nRead; ++i) {
      const HOSTPATH* const e = block + i;
      const CPathPoint* const pt = &points[i];
      const CPathPoint* const from = pen ? pen : pt;
      // Each segment is handed over where its kind is known, so that an
      // inlined sink's switch on the kind folds away at every call.
      bool bGoOn = true;
      switch (e->cmd) {
        case 'm':
          start = pen = pt;
          bGoOn = sink(CPathSegment{EPathSegment::Move, *pt, {}, {}, *pt, e});
          break;
        case 'l':
          pen = pt;
          bGoOn = sink(CPathSegment{EPathSegment::Line, *from, {}, {}, *pt, e});
          break;
        case '1':
          first = pt;
          break;
        case '2':
          second = pt;
          break;
        case 'c':
          pen = pt;
          bGoOn = sink(CPathSegment{EPathSegment::Curve, *from, first ? *first : *from, second ? *second : *pt, *pt, e});
          break;
        case 'h':
          if (pen == nullptr) {
            bGoOn = sink(CPathSegment{EPathSegment::Close, *pt, {}, {}, *pt, e});
          } else {
            const CPathPoint* const to = start ? start : pen;
            bGoOn = sink(CPathSegment{EPathSegment::Close, *pen, {}, {}, *to, e});
            pen = to;
          }
          break;
        default:
          bGoOn = sink(CPathSegment{EPathSegment::Unknown, *pt, {}, {}, *pt, e});
          break;
      }
      if (!bGoOn) return false;
    }
    if (nRead < nAsked) return false;
  }
  return true;
}

#endif
