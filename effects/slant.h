#ifndef PATHTEST_EFFECTS_SLANT_H
#define PATHTEST_EFFECTS_SLANT_H

#include "effects/effect.h"

// Shears the path: every column keeps the fraction m_dScale of the box height
// and is lifted in proportion to its position, rising to the right (up) or
// falling to the right (down).
class CSlantEffect : public CEffect {
public:
  explicit CSlantEffect(bool bUp);
  ~CSlantEffect() override;
  bool ReadFrom(char* token) override;
  double GetX(double x, double y) override;
  double GetY(double x, double y) override;

  bool m_bUp;
  double m_dScale;
};

CEffect* CreateSlantUp();
CEffect* CreateSlantDown();

#endif
