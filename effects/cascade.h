#ifndef PATHTEST_EFFECTS_CASCADE_H
#define PATHTEST_EFFECTS_CASCADE_H

#include "effects/effect.h"

// The kept fraction of the box height changes linearly from m_dScaleLeft at
// the left edge to m_dScaleRight at the right edge; the shape rises to the
// right (up) or falls to the right (down).
class CCascadeEffect : public CEffect {
public:
  explicit CCascadeEffect(bool bUp);
  ~CCascadeEffect() override;
  bool ReadFrom(char* token) override;
  double GetX(double x, double y) override;
  double GetY(double x, double y) override;

  bool m_bUp;
  double m_dScaleLeft;
  double m_dScaleRight;

  // The column keeps s = p1 + (p2 - p1) u of the height. The up variant
  // lifts it by what the right edge loses, the down variant lowers it from
  // the top by what the left edge loses.
  class CProfile {
  public:
    explicit CProfile(const CCascadeEffect& effect);
    template <class T>
    CSpan<T> At(T u) const {
      return {(m_dLeft + m_dSpread * u) * m_dHeight, m_dLiftPerColumn * u};
    }

    double m_dBottom;
    double m_dLeft;
    double m_dSpread;
    double m_dHeight;
    double m_dLiftPerColumn;
  };
  // GetX and GetY, made once per path.
  using CMapping = CColumnMapping<CProfile>;
};

CEffect* CreateCascadeUp();
CEffect* CreateCascadeDown();

#endif
