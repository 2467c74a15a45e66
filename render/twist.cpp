#include "render/twist.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

#include "effects/effect.h"
#include "render/mapping.h"
#include "render/pathreader.h"

const char* szCmd = "ml12";
thread_local double dXcur = 0;
thread_local double dYcur = 0;

namespace {

// Which command letters count for the bounds, looked up once per path
// rather than searched for in szCmd once per element. The terminating zero
// of szCmd is no command letter.
class CCountedLetters {
public:
  CCountedLetters() {
    for (const char* p = szCmd; *p != '\0'; ++p) m_abCounts[static_cast<unsigned char>(*p)] = true;
  }

  // (xcur, ycur): the current point, a move to which does not count.
  bool Counts(const HOSTPATH& element, double xcur, double ycur) const {
    if (!m_abCounts[static_cast<unsigned char>(element.cmd)]) return false;
    return !(element.cmd == 'm' && element.x == xcur && element.y == ycur);
  }

private:
  bool m_abCounts[256] = {};
};

bool IsEmpty(const CRealRect& rect) {
  return rect.left == rcEmpty.left && rect.top == rcEmpty.top && rect.right == rcEmpty.right &&
         rect.bottom == rcEmpty.bottom;
}

// The private copy of the host's path, zeroed so that a host whose GetPath
// writes fewer elements than it said leaves defined ones. calloc hands out
// memory fresh from the system already zeroed and does not write it again.
struct CFreeElements {
  void operator()(HOSTPATH* elements) const { std::free(elements); }
};
using CElements = std::unique_ptr<HOSTPATH[], CFreeElements>;

CElements AllocateElements(int n) {
  CElements elements(static_cast<HOSTPATH*>(std::calloc(n > 0 ? size_t(n) : 1, sizeof(HOSTPATH))));
  if (!elements) throw std::bad_alloc();
  return elements;
}

// x - x is 0 for every finite x and NaN for an infinity or a NaN, so one
// comparison per point tells whether both its coordinates are finite; the
// check runs for every element.
inline bool BothFinite(double x, double y) { return (x - x) + (y - y) == 0; }

// Shifts an element's point by the offset that fits the bounds to the
// current point, then maps it; X is asked before Y. With bWatch (the host's
// current point and bounds are finite) a finite element whose mapped point
// is not sets bOverflow: that point must not reach the host. A value that
// is not finite because the host's own was passes through.
template <class TMapping>
class CShiftedMapping {
public:
  CShiftedMapping(const TMapping& mapping, double dx, double dy, bool bWatch, bool& bOverflow)
      : m_Mapping(mapping), m_dx(dx), m_dy(dy), m_bWatch(bWatch), m_pOverflow(&bOverflow) {}
  CPathPoint operator()(const HOSTPATH& e) const {
    const double x = e.x + m_dx;
    const double y = e.y + m_dy;
    const CPathPoint pt{m_Mapping.X(x, y), m_Mapping.Y(x, y)};
    if (m_bWatch && !BothFinite(pt.x, pt.y) && BothFinite(e.x, e.y)) *m_pOverflow = true;
    return pt;
  }

private:
  TMapping m_Mapping;
  double m_dx;
  double m_dy;
  bool m_bWatch;
  bool* m_pOverflow;
};

// Re-emits the segments of a path, one host call at most per element, until
// the map sets bStop: the segment being read then goes nowhere.
template <class Map>
void Emit(HOST* pHOST, const HOSTPATH* elements, int count, Map map, const bool& bStop) {
  CPathReader<Map> reader(elements, count, map);
  for (CPathSegment s; reader.Next(s) && !bStop;) {
    switch (s.kind) {
      case EPathSegment::Move: pHOST->MoveTo(s.to.x, s.to.y); break;
      case EPathSegment::Line: pHOST->LineTo(s.to.x, s.to.y); break;
      case EPathSegment::Curve: pHOST->CurveTo(s.c1.x, s.c1.y, s.c2.x, s.c2.y, s.to.x, s.to.y); break;
      case EPathSegment::Close: pHOST->ClosePath(); break;
      case EPathSegment::Unknown: break;
    }
  }
}

}  // namespace

CRealRect GetRect(const HOSTPATH* elements, int count) {
  const CCountedLetters letters;
  const double xcur = dXcur;
  const double ycur = dYcur;
  CRealRect rect = rcEmpty;
  for (int i = 0; i < count; ++i)
    if (letters.Counts(elements[i], xcur, ycur)) CheckMinMax(rect, elements[i].x, elements[i].y);
  return rect;
}

bool TwistPath(HOST* pHOST, CEffect& effect) {
  int n = 0;
  pHOST->PathLength(&n);
  if (n < 0) n = 0;
  const CElements elements = AllocateElements(n);

  double cx = 0;
  double cy = 0;
  pHOST->CurrentPoint(&cx, &cy);

  pHOST->GetPath(elements.get());
  pHOST->NewPath();

  // Stored only now: a nested run inside GetPath or NewPath stores its own.
  dXcur = cx;
  dYcur = cy;
  CRealRect bounds = GetRect(elements.get(), n);
  if (IsEmpty(bounds)) {
    // Nothing to fit the path by: every offset would be infinite, so the path
    // goes back as it came.
    Emit(pHOST, elements.get(), n, CElementPoint(), false);
    return true;
  }

  // A point that overflowed stops the run before it reaches the host.
  const bool bFiniteFrame = std::isfinite(cx) && std::isfinite(cy) && std::isfinite(bounds.left) &&
                            std::isfinite(bounds.top) && std::isfinite(bounds.right) &&
                            std::isfinite(bounds.bottom);
  bool bOverflow = false;

  const double dx = cx - bounds.left;
  const double dy = cy - bounds.top;
  bounds.Move(dx, dy);
  effect.SetBaseRect(bounds);

  CKnownMappings::With(effect, [&](const auto& mapping) {
    using TMapping = std::decay_t<decltype(mapping)>;
    Emit(pHOST, elements.get(), n, CShiftedMapping<TMapping>(mapping, dx, dy, bFiniteFrame, bOverflow),
         bOverflow);
  });
  return !bOverflow;
}
