#ifndef PATHTEST_EFFECTS_LANES_H
#define PATHTEST_EFFECTS_LANES_H

// The number types an effect's formulas are written over: one double, or
// CLanes4, four doubles worked on at once by the same operations, so that
// the distortion maps four points with one division and GetX and GetY still
// read the very formula it uses. Every operation on lanes rounds each lane
// as the same operation on a double does; a select copies bits and never
// computes, so a formula with a choice gives the bits of the side a double
// would have taken, NaN and infinities included.
//
// The lanes are a class around the compiler's vector, never the vector
// itself, wherever they pass a call: a class of 32 bytes goes through
// memory whatever instructions the code on either side was built for, where
// a bare vector goes through registers that only AVX code has.

#include <cmath>

// A mask of lanes: all ones in a lane where it holds.
struct CMask4 {
  typedef long long CBits __attribute__((vector_size(32)));
  CBits m_Bits;

  friend CMask4 operator&(CMask4 a, CMask4 b) { return {a.m_Bits & b.m_Bits}; }
  friend CMask4 operator|(CMask4 a, CMask4 b) { return {a.m_Bits | b.m_Bits}; }
  friend CMask4 operator~(CMask4 a) { return {~a.m_Bits}; }
};

struct CLanes4 {
  typedef double CVector __attribute__((vector_size(32)));
  CVector m_v;

  CLanes4() = default;
  // The same value in every lane, so that a formula mixes lanes and doubles
  // as it would mix doubles.
  CLanes4(double d) : m_v{d, d, d, d} {}
  // Lanes of a vector, taken by reference: the vector itself passes no call.
  static CLanes4 Of(const CVector& v) {
    CLanes4 lanes;
    lanes.m_v = v;
    return lanes;
  }

  double operator[](int j) const { return m_v[j]; }

  friend CLanes4 operator+(CLanes4 a, CLanes4 b) { return Of(a.m_v + b.m_v); }
  friend CLanes4 operator-(CLanes4 a, CLanes4 b) { return Of(a.m_v - b.m_v); }
  friend CLanes4 operator*(CLanes4 a, CLanes4 b) { return Of(a.m_v * b.m_v); }
  friend CLanes4 operator/(CLanes4 a, CLanes4 b) { return Of(a.m_v / b.m_v); }
  friend CLanes4 operator-(CLanes4 a) { return Of(-a.m_v); }
  friend CMask4 operator<(CLanes4 a, CLanes4 b) { return {a.m_v < b.m_v}; }
  friend CMask4 operator>(CLanes4 a, CLanes4 b) { return {a.m_v > b.m_v}; }
  friend CMask4 operator==(CLanes4 a, CLanes4 b) { return {a.m_v == b.m_v}; }
};

// How many doubles a number type holds: 1 for a double.
template <class T>
constexpr int nLanesOf = sizeof(T) / sizeof(double);

// What comparing numbers gives: a bool for doubles, a mask for lanes.
template <class T>
using CMaskOf = decltype(T{} < T{});

// The same value in every lane.
template <class T>
T Splat(double d) {
  return T(d);
}

// Lanes made of lane(0), lane(1), …; a double of lane(0).
template <class T, class F>
T LanesOf(F lane) {
  if constexpr (nLanesOf<T> == 1) {
    return lane(0);
  } else {
    return CLanes4::Of(CLanes4::CVector{lane(0), lane(1), lane(2), lane(3)});
  }
}

// Lane j; a double's only lane is itself.
inline double Lane(double d, int) { return d; }
inline double Lane(CLanes4 v, int j) { return v[j]; }

// A mask that holds in every lane.
template <class T>
CMaskOf<T> Everywhere() {
  if constexpr (nLanesOf<T> == 1) {
    return true;
  } else {
    return ~CMask4{};
  }
}

// The first value where the mask holds, the second elsewhere.
inline double Select(bool bMask, double dTrue, double dFalse) { return bMask ? dTrue : dFalse; }
inline CLanes4 Select(CMask4 mask, CLanes4 vTrue, CLanes4 vFalse) {
  using CBits = CMask4::CBits;
  return CLanes4::Of(reinterpret_cast<CLanes4::CVector>((mask.m_Bits & reinterpret_cast<CBits>(vTrue.m_v)) |
                                                        (~mask.m_Bits & reinterpret_cast<CBits>(vFalse.m_v))));
}

// Whether the mask holds in no lane: a formula with two sides then skips
// the side no lane takes.
inline bool None(bool bMask) { return !bMask; }
inline bool None(CMask4 mask) { return (mask.m_Bits[0] | mask.m_Bits[1] | mask.m_Bits[2] | mask.m_Bits[3]) == 0; }

// Whether the mask holds in every lane.
inline bool All(bool bMask) { return bMask; }
inline bool All(CMask4 mask) { return None(~mask); }

inline bool Both(bool a, bool b) { return a && b; }
inline CMask4 Both(CMask4 a, CMask4 b) { return a & b; }

// The magnitude: the sign bit cleared, as std::fabs does.
inline double Abs(double d) { return std::fabs(d); }
inline CLanes4 Abs(CLanes4 v) {
  using CBits = CMask4::CBits;
  return CLanes4::Of(
      reinterpret_cast<CLanes4::CVector>(reinterpret_cast<CBits>(v.m_v) & ~reinterpret_cast<CBits>(CLanes4(-0.0).m_v)));
}

#endif
