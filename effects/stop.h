#ifndef PATHTEST_EFFECTS_STOP_H
#define PATHTEST_EFFECTS_STOP_H

#include "effects/effect.h"

// Maps the base rectangle onto an octagon: the columns of two side ramps,
// each m_dRamp of the width (at most 0.5), shorten to m_dScale of the box
// height at the side edges, centred on the box's horizontal middle line.
class CStopEffect : public CEffect {
public:
  CStopEffect();
  ~CStopEffect() override;
  bool ReadFrom(char* token) override;
  double GetX(double x, double y) override;
  double GetY(double x, double y) override;

  double m_dScale;
  double m_dRamp;

  // The columns of the middle band keep the whole height; a ramp's column
  // keeps s and is lifted by half of what it loses, so that it stays
  // centred.
  class CProfile {
  public:
    explicit CProfile(const CStopEffect& effect);
    template <class T>
    CSpan<T> At(T u) const {
      // Without ramps every column outside the band keeps the side-edge
      // height.
      const T s = m_dRamp == 0 ? Splat<T>(m_dScale) : m_dScale + m_dRest * (0.5 - Abs(0.5 - u)) / m_dRamp;
      const auto inBand = Both(u > m_dRamp, u < m_dFar);
      return {Select(inBand, Splat<T>(1 * m_dHeight), s * m_dHeight),
              Select(inBand, Splat<T>(0), m_dHalfHeight * (1 - s))};
    }

    double m_dBottom;
    double m_dHeight;
    double m_dHalfHeight;
    double m_dScale;
    double m_dRest;  // 1 - p1
    double m_dRamp;
    double m_dFar;   // 1 - p2, where the far ramp begins
  };
  // GetX and GetY, made once per path.
  using CMapping = CColumnMapping<CProfile>;
};

CEffect* CreateStop();

#endif
