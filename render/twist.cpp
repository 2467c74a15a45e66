#include "render/twist.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <variant>

#include "effects/factory.h"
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
CMaskOf<T> BothFinite(T x, T y) {
  return (x - x) + (y - y) == 0;
}

// The reader's map of a path's points: each element's point shifted by the
// offset that fits the bounds to the current point, then mapped, TLanes at
// a time (a double: one point at a time, X before Y). With bWatch (the
// host's current point and bounds are finite) a finite element whose mapped
// point is not is an overflow: that point must not reach the host, so the
// map gives only the points before it and sets bOverflow. A value that is
// not finite because the host's own was passes through.
template <class TMapping, class TLanes>
class CPointMap {
public:
  CPointMap(const TMapping& mapping, double dx, double dy, bool bWatch, bool& bOverflow)
      : m_Mapping(mapping), m_dx(dx), m_dy(dy), m_bWatch(bWatch), m_pOverflow(&bOverflow) {}

  // Writes the points of the n elements from e on and returns how many of
  // them may be read. The overflow is looked for point by point only in a
  // run where a mapped point is not finite, which ordinary paths never have.
  int operator()(const HOSTPATH* e, int n, CPathPoint* points) const {
    if (MapRun(e, n, points) || !m_bWatch) return n;
    for (int k = 0; k < n; ++k)
      if (!BothFinite(points[k].x, points[k].y) && BothFinite(e[k].x, e[k].y)) {
        *m_pOverflow = true;
        return k;
      }
    return n;
  }

private:
  // Maps the run, whole lanes first and the points left over one by one;
  // true if every mapped point is finite.
  bool MapRun(const HOSTPATH* e, int n, CPathPoint* points) const {
    constexpr int nLanes = nLanesOf<TLanes>;
    CMaskOf<TLanes> finite = Everywhere<TLanes>();
    int k = 0;
    for (; k + nLanes <= n; k += nLanes) finite = Both(finite, Map<TLanes>(e + k, points + k));
    bool bFinite = All(finite);
    for (; k < n; ++k) bFinite = Map<double>(e + k, points + k) && bFinite;
    return bFinite;
  }

  // The points of the elements from e on, one a lane.
  template <class T>
  CMaskOf<T> Map(const HOSTPATH* e, CPathPoint* points) const {
    const T x = LanesOf<T>([e](int j) { return e[j].x; }) + m_dx;
    const T y = LanesOf<T>([e](int j) { return e[j].y; }) + m_dy;
    const T mx = m_Mapping.X(x, y);
    const T my = m_Mapping.Y(x, y);
    for (int j = 0; j < nLanesOf<T>; ++j) points[j] = {Lane(mx, j), Lane(my, j)};
    return BothFinite(mx, my);
  }

  TMapping m_Mapping;
  double m_dx;
  double m_dy;
  bool m_bWatch;
  bool* m_pOverflow;
};

// Re-emits the segments of a path, one host call at most per element, as far
// as the map lets the reading go. Always inlined, with its sink, so that in
// EmitInLanes the whole reading is built for each version's instructions.
template <class Map>
__attribute__((always_inline)) inline void Emit(HOST* pHOST, const HOSTPATH* elements, int count, Map map) {
  ReadPath(
      elements, count,
      [&](const CPathSegment& s) __attribute__((always_inline)) {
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

// Emits the path through the known mapping the variant holds, tried class by
// class; always inlined, as Emit is.
template <class... TMappings>
__attribute__((always_inline)) inline void EmitThroughAny(HOST* pHOST, const HOSTPATH* elements, int n,
                                                          const std::variant<TMappings...>& any, double dx, double dy,
                                                          bool bWatch, bool& bOverflow) {
  ((std::holds_alternative<TMappings>(any) &&
    (Emit(pHOST, elements, n, CPointMap<TMappings, CLanes4>(*std::get_if<TMappings>(&any), dx, dy, bWatch, bOverflow)),
     true)) ||
   ...);
}

}  // namespace

// The emission of a known effect's points in four lanes, the one function the
// compiler builds twice on x86: once for AVX, where four lanes are one
// register, and once for the processors without it; the loader picks the
// version that fits once, when the library is loaded. Elsewhere there is one
// build. Every version gives the same doubles. Only pointers, references and
// doubles pass its boundary, and everything that works on lanes is inlined
// into it. The mapping comes as a variant because a multi-versioned function
// cannot be a template.
//
// A multi-versioned function is reached through the dynamic linker's table,
// which 32-bit position-independent code calls only for a symbol of default
// visibility; the version script still keeps it out of the library's
// exports. The version without AVX keeps only the features of the processor
// that -march names, not those that -m flags add: the i386 tree names the
// first one with SSE2, or that version would compute in x87 registers,
// whose 80-bit rounding gives other doubles. A build for ThreadSanitizer
// has one version: the sanitizer would
// instrument the resolver that picks the version, which runs while the
// program is loaded, before the sanitizer's runtime is up.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PATHTEST_ONE_VERSION
#endif
#endif
#if (defined(__x86_64__) || defined(__i386__)) && !defined(PATHTEST_ONE_VERSION)
#define PATHTEST_LANE_CLONES __attribute__((target_clones("avx", "default")))
#define PATHTEST_MULTI_VERSIONED
#else
#define PATHTEST_LANE_CLONES
#endif

#ifdef PATHTEST_MULTI_VERSIONED
#pragma GCC visibility push(default)
#endif
PATHTEST_LANE_CLONES void EmitInLanes(HOST* pHOST, const HOSTPATH* elements, int n,
                                      const CKnownMappings::CAnyMapping& any, double dx, double dy, bool bWatch,
                                      bool& bOverflow);
PATHTEST_LANE_CLONES void EmitInLanes(HOST* pHOST, const HOSTPATH* elements, int n,
                                      const CKnownMappings::CAnyMapping& any, double dx, double dy, bool bWatch,
                                      bool& bOverflow) {
  EmitThroughAny(pHOST, elements, n, any, dx, dy, bWatch, bOverflow);
}
#ifdef PATHTEST_MULTI_VERSIONED
#pragma GCC visibility pop
#endif

namespace {

// Emits the path with every point shifted and mapped through the effect,
// the one choice of how: an effect the distortion does not know through its
// virtual calls, one point at a time; every known one, the identity among
// them, by its inline mapping in lanes. False if a point overflowed.
bool EmitBent(HOST* pHOST, const HOSTPATH* elements, int n, CEffect& effect, double dx, double dy, bool bWatch) {
  bool bOverflow = false;
  if (const auto mapping = CKnownMappings::MappingOf(effect)) {
    EmitInLanes(pHOST, elements, n, *mapping, dx, dy, bWatch, bOverflow);
  } else {
    Emit(pHOST, elements, n, CPointMap<CVirtualMapping, double>(CVirtualMapping(effect), dx, dy, bWatch, bOverflow));
  }
  return !bOverflow;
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
    Emit(pHOST, elements.get(), n, CElementPoints());
    return true;
  }

  // A point that overflowed stops the run before it reaches the host.
  const bool bFiniteFrame = std::isfinite(cx) && std::isfinite(cy) && std::isfinite(bounds.left) &&
                            std::isfinite(bounds.top) && std::isfinite(bounds.right) &&
                            std::isfinite(bounds.bottom);
  const double dx = cx - bounds.left;
  const double dy = cy - bounds.top;
  bounds.Move(dx, dy);
  effect.SetBaseRect(bounds);
  return EmitBent(pHOST, elements.get(), n, effect, dx, dy, bFiniteFrame);
}
