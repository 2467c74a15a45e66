#ifndef PATHTEST_RENDER_PATHREADER_H
#define PATHTEST_RENDER_PATHREADER_H

// Reading a HOSTPATH element array as whole segments. Everything that walks a
// host's path goes through this reader, so that a curve, a close or a
// malformed run of elements means the same to the distortion, to the hosts
// and to the tools around them.

#include "plugin/host.h"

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

// The point of an element as it stands.
struct CElementPoint {
  CPathPoint operator()(const HOSTPATH& e) const { return {e.x, e.y}; }
};

// Reads `count` elements as whole segments and hands each to sink, in
// order: sink(segment) returns false to stop the reading there. ReadPath
// returns false if the sink stopped it. Map gives each element's point (a
// shift and an effect, for the distortion); it is applied to every element
// exactly once, in array order, as the element is read, the points of closes
// and unknown letters included, and before the segment it ends is handed
// over.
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
template <class Sink, class Map = CElementPoint>
bool ReadPath(const HOSTPATH* elements, int count, Sink&& sink, Map map = Map()) {
  CPathPoint pen{0, 0};
  CPathPoint start{0, 0};
  CPathPoint first{0, 0};
  CPathPoint second{0, 0};
  bool bPen = false;
  bool bStart = false;
  bool bFirst = false;
  bool bSecond = false;
  // Each segment is handed over where its kind is known, so that an
  // inlined sink's switch on the kind folds away at every call.
  const auto place = [&](const CPathSegment& segment) {
    pen = segment.to;
    bPen = true;
    return sink(segment);
  };
  const HOSTPATH* const end = elements + (count > 0 ? count : 0);
  for (const HOSTPATH* e = elements; e != end; ++e) {
    const CPathPoint pt = map(*e);
    const CPathPoint from = bPen ? pen : pt;
    bool bGoOn = true;
    switch (e->cmd) {
      case 'm':
        start = pt;
        bStart = true;
        bGoOn = place({EPathSegment::Move, pt, {}, {}, pt, e});
        break;
      case 'l':
        bGoOn = place({EPathSegment::Line, from, {}, {}, pt, e});
        break;
      case '1':
        first = pt;
        bFirst = true;
        break;
      case '2':
        second = pt;
        bSecond = true;
        break;
      case 'c':
        bGoOn = place({EPathSegment::Curve, from, bFirst ? first : from, bSecond ? second : pt, pt, e});
        break;
      case 'h':
        if (!bStart && !bPen)
          bGoOn = sink(CPathSegment{EPathSegment::Close, pt, {}, {}, pt, e});
        else
          bGoOn = place({EPathSegment::Close, pen, {}, {}, bStart ? start : pen, e});
        break;
      default:
        bGoOn = sink(CPathSegment{EPathSegment::Unknown, pt, {}, {}, pt, e});
        break;
    }
    if (!bGoOn) return false;
  }
  return true;
}

#endif
