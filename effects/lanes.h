#ifndef PATHTEST_EFFECTS_LANES_H
#define PATHTEST_EFFECTS_LANES_H

// The number types an effect's formulas are written over: one double, or
// two or four doubles worked on at once (CLanes2, CLanes4) by the same
// operations, so that the distortion maps several points with one division
// and GetX and GetY still read the very formula it uses. Every operation on
// lanes rounds each lane as the same operation on a double does; a select
// copies bits and never computes, so a formula with a choice gives the bits
// of the side a double would have taken, NaN and infinities included.

#include <cmath>
#include <type_traits>

// Written on every function that takes or gives lanes: it is always inlined
// into its caller, so that four lanes never pass through a call between code
// compiled for AVX and code compiled without it, which pass them in
// different places.
#define PATHTEST_LANES_INLINE __attribute__((always_inline)) inline

typedef double CLanes2 __attribute__((vector_size(16)));
typedef double CLanes4 __attribute__((vector_size(32)));

// How many doubles a number type holds: 1 for a double.
template <class T>
constexpr int nLanesOf = sizeof(T) / sizeof(double);

// What comparing lanes gives: all ones in a lane where it held.
template <class T>
using CMaskOf = decltype(T{} < T{});

template <class T>
using EnableForLanes = std::enable_if_t<(nLanesOf<T> > 1), int>;

// The same value in every lane.
template <class T>
PATHTEST_LANES_INLINE T Splat(double d) {
  if constexpr (std::is_same_v<T, double>) {
    return d;
  } else {
    T v;
    for (int i = 0; i < nLanesOf<T>; ++i) v[i] = d;
    return v;
  }
}

// The first value where the mask holds, the second elsewhere.
inline double Select(bool bMask, double dTrue, double dFalse) { return bMask ? dTrue : dFalse; }
template <class T, EnableForLanes<T> = 0>
PATHTEST_LANES_INLINE T Select(CMaskOf<T> mask, T vTrue, T vFalse) {
  return reinterpret_cast<T>((mask & reinterpret_cast<CMaskOf<T>>(vTrue)) |
                             (~mask & reinterpret_cast<CMaskOf<T>>(vFalse)));
}

// Whether the mask holds in no lane: a formula with two sides then skips
// the side no lane takes.
inline bool None(bool bMask) { return !bMask; }
template <class TMask, EnableForLanes<TMask> = 0>
PATHTEST_LANES_INLINE bool None(TMask mask) {
  auto any = mask[0];
  for (int i = 1; i < nLanesOf<TMask>; ++i) any |= mask[i];
  return any == 0;
}

inline bool Both(bool a, bool b) { return a && b; }
template <class TMask, EnableForLanes<TMask> = 0>
PATHTEST_LANES_INLINE TMask Both(TMask a, TMask b) {
  return a & b;
}

// The magnitude: the sign bit cleared, as std::fabs does.
inline double Abs(double d) { return std::fabs(d); }
template <class T, EnableForLanes<T> = 0>
PATHTEST_LANES_INLINE T Abs(T v) {
  return reinterpret_cast<T>(reinterpret_cast<CMaskOf<T>>(v) & ~reinterpret_cast<CMaskOf<T>>(Splat<T>(-0.0)));
}

#endif
