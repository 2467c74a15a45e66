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

// Hands out the segments of `count` elements in order. Map gives each
// element's point (a shift and an effect, for the distortion); it is applied
// to every element exactly once, in array order, as the element is read,
// the points of closes and unknown letters included.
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
template <class Map = CElementPoint>
class CPathReader {
public:
  CPathReader(const HOSTPATH* elements, int count, Map map = Map())
      : m_pNext(elements), m_pEnd(elements + (count > 0 ? count : 0)), m_Map(map) {}

  // The next segment; false after the last one.
  bool Next(CPathSegment& segment) {
    while (m_pNext != m_pEnd) {
      const HOSTPATH& e = *m_pNext++;
      const CPathPoint pt = m_Map(e);
      segment.pElement = &e;
      switch (e.cmd) {
        case 'm':
          m_ptStart = pt;
          m_bStart = true;
          return Place(segment, EPathSegment::Move, pt, pt);
        case 'l':
          return Place(segment, EPathSegment::Line, From(pt), pt);
        case '1':
          m_ptFirst = pt;
          m_bFirst = true;
          break;
        case '2':
          m_ptSecond = pt;
          m_bSecond = true;
          break;
        case 'c':
          segment.from = From(pt);
          segment.c1 = m_bFirst ? m_ptFirst : segment.from;
          segment.c2 = m_bSecond ? m_ptSecond : pt;
          return Place(segment, EPathSegment::Curve, segment.from, pt);
        case 'h': {
          const CPathPoint to = m_bStart ? m_ptStart : From(pt);
          if (!m_bStart && !m_bPen) {
            segment.kind = EPathSegment::Close;
            segment.from = segment.to = pt;
            return true;
          }
          return Place(segment, EPathSegment::Close, m_ptPen, to);
        }
        default:
          segment.kind = EPathSegment::Unknown;
          segment.from = segment.to = pt;
          return true;
      }
    }
    return false;
  }

private:
  CPathPoint From(CPathPoint own) const { return m_bPen ? m_ptPen : own; }

  bool Place(CPathSegment& segment, EPathSegment kind, CPathPoint from, CPathPoint to) {
    segment.kind = kind;
    segment.from = from;
    segment.to = to;
    m_ptPen = to;
    m_bPen = true;
    return true;
  }

  const HOSTPATH* m_pNext;
  const HOSTPATH* m_pEnd;
  Map m_Map;
  CPathPoint m_ptPen{0, 0};
  CPathPoint m_ptStart{0, 0};
  CPathPoint m_ptFirst{0, 0};
  CPathPoint m_ptSecond{0, 0};
  bool m_bPen = false;
  bool m_bStart = false;
  bool m_bFirst = false;
  bool m_bSecond = false;
};

#endif
