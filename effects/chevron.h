#ifndef PATHTEST_EFFECTS_CHEVRON_H
#define PATHTEST_EFFECTS_CHEVRON_H

#include "effects/effect.h"

// Every column keeps the fraction m_dScale of the box height; the lift rises
// linearly to a turn at m_dPeak of the width and falls back: an inverted V
// (up) or a V (down).
class CChevronEffect : public CEffect {
public:
  explicit CChevronEffect(bool bUp);
  ~CChevronEffect() override;
  bool ReadFrom(char* token) override;
  double GetX(double x, double y) override;
  double GetY(double x, double y) override;

  bool m_bUp;
  double m_dScale;
  double m_dPeak;
};

CEffect* CreateChevronUp();
CEffect* CreateChevronDown();

#endif
