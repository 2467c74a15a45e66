#include "effects/slant.h"

#include "base/numbers.h"

CSlantEffect::CSlantEffect(bool bUp) : m_bUp(bUp), m_dScale(0) {}

CSlantEffect::~CSlantEffect() {}

bool CSlantEffect::ReadFrom(char* token) {
  char* cursor = token;
  m_dScale = StrToD(&cursor);
  return IsUsable(m_dScale);
}

double CSlantEffect::GetX(double x, double) { return StretchX(x); }

double CSlantEffect::GetY(double x, double y) {
  const double u = ColumnOf(x);
  const double v = HeightOf(y);
  const double T = m_rcBase.top;
  const double H = m_dHeight;
  const double p = m_dScale;
  if (m_bUp) return T - H + p * H * v + (1 - p) * H * u;
  return T - H + (1 - p) * H + p * H * v - (1 - p) * H * u;
}

CEffect* CreateSlantUp() { return new CSlantEffect(true); }

CEffect* CreateSlantDown() { return new CSlantEffect(false); }
