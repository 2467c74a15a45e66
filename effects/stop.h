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
};

CEffect* CreateStop();

#endif
