#ifndef PATHTEST_EFFECTS_TRIANGLE_H
#define PATHTEST_EFFECTS_TRIANGLE_H

#include "effects/effect.h"

// The kept fraction grows linearly from m_dScale at both side edges to the
// whole height at m_dPeak of the width; the columns stand on the box's bottom
// (up: a peak on top) or hang from its top (down: a point below).
class CTriangleEffect : public CEffect {
public:
  explicit CTriangleEffect(bool bUp);
  ~CTriangleEffect() override;
  bool ReadFrom(char* token) override;
  double GetX(double x, double y) override;
  double GetY(double x, double y) override;

  bool m_bUp;
  double m_dScale;
  double m_dPeak;

  // The column keeps s of the height: up it stands on the box's bottom,
  // down it hangs from the top.
  class CProfile {
  public:
    explicit CProfile(const CTriangleEffect& effect);
    template <class T>
    CSpan<T> At(T u) const {
      const T s = Kept(u);
      return {s * m_dHeight, m_bUp ? Splat<T>(-0.0) : -((s - m_dScale) * m_dHeight)};
    }

    double m_dBottom;
    double m_dHeight;
    double m_dScale;
    double m_dRest;  // 1 - p1
    double m_dPeak;
    bool m_bUp;

  private:
    // p1 at the side edges and 1 at the apex.
    template <class T>
    T Kept(T u) const {
      return RiseAndFall(
          u, m_dPeak, 1, [this](T v) { return m_dScale + m_dRest * v / m_dPeak; },
          [this](T v) { return 1 - m_dRest * (v - m_dPeak) / (1 - m_dPeak); });
    }
  };
  // GetX and GetY, made once per path.
  using CMapping = CColumnMapping<CProfile>;
};

CEffect* CreateTriangleUp();
CEffect* CreateTriangleDown();

#endif
