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
};

CEffect* CreateCascadeUp();
CEffect* CreateCascadeDown();

#endif
