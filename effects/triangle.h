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
};

CEffect* CreateTriangleUp();
CEffect* CreateTriangleDown();

#endif
