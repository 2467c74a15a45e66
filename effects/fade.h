#ifndef PATHTEST_EFFECTS_FADE_H
#define PATHTEST_EFFECTS_FADE_H

#include "effects/effect.h"

// Narrows every row linearly from bottom to top around the box's vertical
// middle line; the narrow edge, of m_dScale of the box width, is the top (up)
// or the bottom (down).
class CFadeVertEffect : public CEffect {
public:
  explicit CFadeVertEffect(bool bUp);
  ~CFadeVertEffect() override;
  bool ReadFrom(char* token) override;
  double GetX(double x, double y) override;
  double GetY(double x, double y) override;

  double m_dScale;
  bool m_bUp;
};

// Shortens every column linearly from left to right around the box's
// horizontal middle line; the short edge, of m_dScale of the box height, is
// the right (up) or the left (down).
class CFadeHorzEffect : public CEffect {
public:
  explicit CFadeHorzEffect(bool bUp);
  ~CFadeHorzEffect() override;
  bool ReadFrom(char* token) override;
  double GetX(double x, double y) override;
  double GetY(double x, double y) override;

  double m_dScale;
  bool m_bUp;
};

CEffect* CreateFadeVertUp();
CEffect* CreateFadeVertDown();
CEffect* CreateFadeHorzUp();
CEffect* CreateFadeHorzDown();

#endif
