#ifndef PATHTEST_EFFECTS_LANES_H
#define PATHTEST_EFFECTS_LANES_H

// The number types an effect's formulas are written over: one double, or
// two doubles worked on at once (CLanes2) by the same operations, so that
// the distortion maps two points with one division and GetX and GetY still
// read the very formula it uses. Every operation on CLanes2 rounds each lane
// as the same operation on a double does; a select copies bits and never
// computes, so a formula with a choice gives the bits of the side a double
// would have taken, NaN and infinities included.

#include <cmath>

typedef double CLanes2 __attribute__((vector_size(16)));
// What comparing two CLanes2 gives: all ones in a lane where it held.
using CMask2 = decltype(CLanes2{} < CLanes2{});

// The same value in every lane.
template <class T>
T Splat(double d);
template <>
inline double Splat<double>(double d) {
  return d;
}
template <>
inline CLanes2 Splat<CLanes2>(double d) {
  return CLanes2{d, d};
}

// The first value where the mask holds, the second elsewhere.
inline double Select(bool bMask, double dTrue, double dFalse) { return bMask ? dTrue : dFalse; }
inline CLanes2 Select(CMask2 mask, CLanes2 vTrue, CLanes2 vFalse) {
  return reinterpret_cast<CLanes2>((mask & reinterpret_cast<CMask2>(vTrue)) |
                                   (~mask & reinterpret_cast<CMask2>(vFalse)));
}

// Whether the mask holds in no lane: a formula with two sides then skips
// the side no lane takes.
inline bool None(bool bMask) { return !bMask; }
inline bool None(CMask2 mask) { return (mask[0] | mask[1]) == 0; }

inline bool Both(bool a, bool b) { return a && b; }
inline CMask2 Both(CMask2 a, CMask2 b) { return a & b; }

// The magnitude: the sign bit cleared, as std::fabs does.
inline double Abs(double d) { return std::fabs(d); }
inline CLanes2 Abs(CLanes2 v) {
  return reinterpret_cast<CLanes2>(reinterpret_cast<CMask2>(v) & ~reinterpret_cast<CMask2>(Splat<CLanes2>(-0.0)));
}

#endif
