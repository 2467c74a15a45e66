#include "render/twist.h"

// Every function that takes or gives lanes is always inlined
// (PATHTEST_LANES_INLINE), so no call with four lanes crosses between
// EmitMapped4, compiled for AVX, and code compiled without it, whatever the
// warning about how such a call would pass them says.
#pragma clang diagnostic ignored "-Wpsabi"

#include <cassert>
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
// comparison per point tells whether both its coordinates are finite.
template <class T>
PATHTEST_LANES_INLINE auto BothFinite(T x, T y) {
  return (x - x) + (y - y) == 0;
}

// Shifts an element's point by the offset that fits the bounds to the
// current point, then maps it. With bWatch (the host's current point and
// bounds are finite) a finite element whose mapped point is not is an
// overflow: that point must not reach the host. A value that is not finite
// because the host's own was passes through.
template <class TMapping>
class CShift {
public:
  CShift(const TMapping& mapping, double dx, double dy, bool bWatch)
      : m_Mapping(mapping), m_dx(dx), m_dy(dy), m_bWatch(bWatch) {}

  CPathPoint Map(const HOSTPATH& e) const {
    const double x = e.x + m_dx;
    const double y = e.y + m_dy;
    return {m_Mapping.X(x, y), m_Mapping.Y(x, y)};
  }

  bool Overflows(const HOSTPATH& e, CPathPoint pt) const {
    return m_bWatch && !BothFinite(pt.x, pt.y) && BothFinite(e.x, e.y);
  }

  // Maps n elements from e on into points, TLanes at a time; false if none
  // of them overflowed. True may also mean a point that is not finite
  // because its element was not: the caller then tells them apart point by
  // point, which ordinary paths never need.
  template <class TLanes>
  PATHTEST_LANES_INLINE bool Map(const HOSTPATH* e, int n, CPathPoint* points) const {
    constexpr int nLanes = nLanesOf<TLanes>;
    CMaskOf<TLanes> overflow = {};
    int k = 0;
    for (; k + nLanes <= n; k += nLanes) {
      TLanes ex, ey;
      for (int j = 0; j < nLanes; ++j) {
        ex[j] = e[k + j].x;
        ey[j] = e[k + j].y;
      }
      const TLanes x = ex + m_dx;
      const TLanes y = ey + m_dy;
      const TLanes mx = m_Mapping.X(x, y);
      const TLanes my = m_Mapping.Y(x, y);
      for (int j = 0; j < nLanes; ++j) points[k + j] = {mx[j], my[j]};
      overflow |= ~BothFinite(mx, my);
    }
    bool bOverflow = m_bWatch && !None(overflow);
    for (; k < n; ++k) {
      points[k] = Map(e[k]);
      bOverflow = bOverflow || Overflows(e[k], points[k]);
    }
    return bOverflow;
  }

  // The identity's map: each point moved by the shift alone, its x and y
  // side by side in two lanes, each added as a double is. False if none of
  // them overflowed, as Map.
  bool MapPairs(const HOSTPATH* e, int n, CPathPoint* points) const {
    const CLanes2 shift = {m_dx, m_dy};
    CMaskOf<CLanes2> finite = ~CMaskOf<CLanes2>{};
    for (int k = 0; k < n; ++k) {
      const CLanes2 p = CLanes2{e[k].x, e[k].y} + shift;
      points[k] = {p[0], p[1]};
      finite &= p - p == 0;
    }
    return m_bWatch && !(finite[0] && finite[1]);
  }

private:
  TMapping m_Mapping;
  double m_dx;
  double m_dy;
  bool m_bWatch;
};

// The reader's map of a path's points. A known effect's points are mapped
// TLanes at a time, the identity's by pairs; an effect asked through its
// virtual calls, with TLanes double, X before Y point by point.
// The overflow is looked for point by point only in a run where a mapped
// point is not finite; the reading then ends before the element that
// overflowed, and bOverflow is set.
template <class TMapping, class TLanes>
class CMappedPoints {
public:
  CMappedPoints(const CShift<TMapping>& shift, bool& bOverflow) : m_pShift(&shift), m_pOverflow(&bOverflow) {}

  int operator()(const HOSTPATH* e, int n, CPathPoint* points) const {
    if (!MapAll(e, n, points)) return n;
    for (int k = 0; k < n; ++k)
      if (m_pShift->Overflows(e[k], points[k])) {
        *m_pOverflow = true;
        return k;
      }
    return n;
  }

private:
  // False if no point overflowed.
  bool MapAll(const HOSTPATH* e, int n, CPathPoint* points) const {
    if constexpr (std::is_same_v<TMapping, CDefaultEffect::CMapping>) {
      return m_pShift->MapPairs(e, n, points);
    } else if constexpr (std::is_same_v<TLanes, double>) {
      bool bOverflow = false;
      for (int k = 0; k < n; ++k) {
        points[k] = m_pShift->Map(e[k]);
        bOverflow = bOverflow || m_pShift->Overflows(e[k], points[k]);
      }
      return bOverflow;
    } else {
      return m_pShift->template Map<TLanes>(e, n, points);
    }
  }

  const CShift<TMapping>* m_pShift;
  bool* m_pOverflow;
};

// Re-emits the segments of a path, one host call at most per element, as far
// as the map lets the reading go.
template <class Map>
void Emit(HOST* pHOST, const HOSTPATH* elements, int count, Map map) {
  ReadPath(
      elements, count,
      [&](const CPathSegment& s) {
        switch (s.kind) {
          case EPathSegment::Move: pHOST->MoveTo(s.to.x, s.to.y); break;
          case EPathSegment::Line: pHOST->LineTo(s.to.x, s.to.y); break;
          case EPathSegment::Curve: pHOST->CurveTo(s.c1.x, s.c1.y, s.c2.x, s.c2.y, s.to.x, s.to.y); break;
          case EPathSegment::Close: pHOST->ClosePath(); break;
          case EPathSegment::Unknown: break;
        }
        return true;
      },
      map);
}

// The emission of a path's points mapped TLanes at a time. Each is one
// function with everything it calls flattened into it, so that four lanes
// are compiled for the instructions that have them. Where a build leaves a
// call standing, what it calls maps in the code it was compiled for: slower,
// the same doubles.
template <class TLanes, class TMapping>
__attribute__((flatten)) void EmitMapped(HOST* pHOST, const HOSTPATH* elements, int n, const CShift<TMapping>& shift,
                                         bool& bOverflow) {
  Emit(pHOST, elements, n, CMappedPoints<TMapping, TLanes>(shift, bOverflow));
}

template <class TMapping>
#if defined(__i386__) || defined(__x86_64__)
__attribute__((target("avx")))
#endif
__attribute__((flatten)) void EmitMapped4(HOST* pHOST, const HOSTPATH* elements, int n,
                                                         const CShift<TMapping>& shift, bool& bOverflow) {
  Emit(pHOST, elements, n, CMappedPoints<TMapping, CLanes4>(shift, bOverflow));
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

int LaneWidth() {
  // The processor's and the system's answer (the wide registers must be
  // saved across task switches) does not change while the process lives.
  static const int nWidth = [] {
#if defined(__i386__) || defined(__x86_64__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") ? 4 : 2;
#else
    return 2;
#endif
  }();
  return nWidth;
}

bool TwistPath(HOST* pHOST, CEffect& effect) { return TwistPathIn(pHOST, effect, LaneWidth()); }

bool TwistPathIn(HOST* pHOST, CEffect& effect, int nLanes) {
  assert((nLanes == 2 || (nLanes == 4 && LaneWidth() == 4)) && "a lane width this processor has");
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
    Emit(pHOST, elements.get(), n, CElementPoints());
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
    const CShift<TMapping> shift(mapping, dx, dy, bFiniteFrame);
    if constexpr (std::is_same_v<TMapping, CVirtualMapping>) {
      EmitMapped<double>(pHOST, elements.get(), n, shift, bOverflow);
    } else if constexpr (std::is_same_v<TMapping, CDefaultEffect::CMapping>) {
      // The identity moves each point's x and y side by side in two lanes:
      // four would only add the shuffles.
      EmitMapped<CLanes2>(pHOST, elements.get(), n, shift, bOverflow);
#if defined(__i386__) || defined(__x86_64__)
    } else if (nLanes == 4) {
      EmitMapped4(pHOST, elements.get(), n, shift, bOverflow);
#endif
    } else {
      EmitMapped<CLanes2>(pHOST, elements.get(), n, shift, bOverflow);
    }
  });
  return !bOverflow;
}
