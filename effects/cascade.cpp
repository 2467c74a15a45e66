#include "effects/cascade.h"

#include "base/numbers.h"

CCascadeEffect::CCascadeEffect(bool bUp) : m_bUp(bUp), m_dScaleLeft(0), m_dScaleRight(0) {}

CCascadeEffect::~CCascadeEffect() {}

bool CCascadeEffect::ReadFrom(char* token) {
  char* cursor = token;
  m_dScaleLeft = StrToD(&cursor);
  m_dScaleRight = StrToD(&cursor);
  return IsUsable(m_dScaleLeft) && IsUsable(m_dScaleRight);
}

double CCascadeEffect::GetX(double x, double) { return StretchX(x); }

double CCascadeEffect::GetY(double x, double y) {
  const double u = ColumnOf(x);
  const double v = HeightOf(y);
  const double T = m_rcBase.top;
  const double H = m_dHeight;
  const double p1 = m_dScaleLeft;
  const double p2 = m_dScaleRight;
  const double s = p1 + (p2 - p1) * u;
  // The up variant lifts by what the right edge loses, the down variant by
  // what the left edge loses.
  if (m_bUp) return T - H + s * H * v + (1 - p2) * H * u;
  return T - H + (1 - p1) * H + s * H * v - (1 - p1) * H * u;
}

CEffect* CreateCascadeUp() { return new CCascadeEffect(true); }

CEffect* CreateCascadeDown() { return new CCascadeEffect(false); }
