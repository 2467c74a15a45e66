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

private:
  TMapping m_Mapping;
  double m_dx;
  double m_dy;
  bool m_bWatch;
};

// The reader's map that maps each element as the reader comes to it: for an
// effect asked through its virtual calls (X before Y, point by point), and
// for the identity, which has nothing to gain from lanes. An
// overflow sets bOverflow.
template <class TMapping>
class CPointByPoint {
public:
  CPointByPoint(const CShift<TMapping>& shift, bool& bOverflow) : m_pShift(&shift), m_pOverflow(&bOverflow) {}
  CPathPoint operator()(const HOSTPATH& e) const {
    const CPathPoint pt = m_pShift->Map(e);
    if (m_pShift->Overflows(e, pt)) *m_pOverflow = true;
    return pt;
  }

private:
  const CShift<TMapping>* m_pShift;
  bool* m_pOverflow;
};

// The points of a known effect, mapped ahead of the reader nBlock at a time,
// TLanes at once, into a buffer outside it (so that the reader's own state
// stays in registers); the overflow is looked for point by point only in a
// block where a mapped point is not finite. The reader asks for every
// element once, in array order.
template <class TMapping, class TLanes>
class CBlockByBlock {
public:
  static constexpr int nBlock = 64;
  using CBuffer = CPathPoint[nBlock];

  CBlockByBlock(const CShift<TMapping>& shift, const HOSTPATH* pEnd, CBuffer& buffer, bool& bOverflow)
      : m_pShift(&shift), m_pElementsEnd(pEnd), m_pBuffer(buffer), m_pOverflow(&bOverflow) {}

  CPathPoint operator()(const HOSTPATH& e) {
    if (m_pPoint == m_pBlockEnd) Fill(&e);
    const CPathPoint pt = *m_pPoint++;
    if (m_bBlockOverflow && m_pShift->Overflows(e, pt)) *m_pOverflow = true;
    return pt;
  }

private:
  void Fill(const HOSTPATH* e) {
    const std::ptrdiff_t nLeft = m_pElementsEnd - e;
    const int n = nLeft < nBlock ? int(nLeft) : nBlock;
    m_bBlockOverflow = m_pShift->template Map<TLanes>(e, n, m_pBuffer);
    m_pPoint = m_pBuffer;
    m_pBlockEnd = m_pBuffer + n;
  }

  const CShift<TMapping>* m_pShift;
  const HOSTPATH* m_pElementsEnd;
  CPathPoint* m_pBuffer;
  bool* m_pOverflow;
  const CPathPoint* m_pPoint = nullptr;
  const CPathPoint* m_pBlockEnd = nullptr;
  bool m_bBlockOverflow = false;
};

// Re-emits the segments of a path, one host call at most per element, until
// the map sets bStop: the segment being read then goes nowhere.
template <class Map>
void Emit(HOST* pHOST, const HOSTPATH* elements, int count, Map map, const bool& bStop) {
  ReadPath(
      elements, count,
      [&](const CPathSegment& s) {
        if (bStop) return false;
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

// The emission of a known effect's points, mapped TLanes at a time. Each
// width is one function with everything it calls flattened into it, so that
// four lanes are compiled for the instructions that have them. Where a build
// leaves a call standing, what it calls maps in the code it was compiled
// for: slower, the same doubles.
template <class TLanes, class TMapping>
void EmitMapped(HOST* pHOST, const HOSTPATH* elements, int n, const CShift<TMapping>& shift, bool& bOverflow) {
  typename CBlockByBlock<TMapping, TLanes>::CBuffer buffer;
  Emit(pHOST, elements, n, CBlockByBlock<TMapping, TLanes>(shift, elements + n, buffer, bOverflow), bOverflow);
}

template <class TMapping>
__attribute__((flatten)) void EmitMapped2(HOST* pHOST, const HOSTPATH* elements, int n,
                                          const CShift<TMapping>& shift, bool& bOverflow) {
  EmitMapped<CLanes2>(pHOST, elements, n, shift, bOverflow);
}

template <class TMapping>
__attribute__((flatten, target("avx"))) void EmitMapped4(HOST* pHOST, const HOSTPATH* elements, int n,
                                                         const CShift<TMapping>& shift, bool& bOverflow) {
  EmitMapped<CLanes4>(pHOST, elements, n, shift, bOverflow);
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
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") ? 4 : 2;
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
    const CShift<TMapping> shift(mapping, dx, dy, bFiniteFrame);
    if constexpr (std::is_same_v<TMapping, CVirtualMapping> || std::is_same_v<TMapping, CDefaultEffect::CMapping>) {
      Emit(pHOST, elements.get(), n, CPointByPoint<TMapping>(shift, bOverflow), bOverflow);
    } else if (nLanes == 4) {
      EmitMapped4(pHOST, elements.get(), n, shift, bOverflow);
    } else {
      EmitMapped2(pHOST, elements.get(), n, shift, bOverflow);
    }
  });
  return !bOverflow;
}
