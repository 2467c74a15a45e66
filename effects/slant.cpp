/*
 * Shears a path by giving columns of equal height a lift proportional to their position. The
 * constructor of the profile fixes the start, height and slope that At then applies.
 */
#include "effects/slant.h"

#include "base/numbers.h"

CSlantEffect::CSlantEffect(bool bUp) : m_bUp(bUp), m_dScale(0) {}

CSlantEffect::~CSlantEffect() {}

bool CSlantEffect::ReadFrom(char* token) {
  char* cursor = token;
  m_dScale = StrToD(&cursor);
  return IsUsable(m_dScale);
}

double CSlantEffect::GetX(double x, double y) { return CMapping(*this).X(x, y); }

double CSlantEffect::GetY(double x, double y) { return CMapping(*this).Y(x, y); }

CSlantEffect::CProfile::CProfile(const CSlantEffect& effect) {
  const double T = effect.m_rcBase.top;
  const double H = effect.m_dHeight;
  const double p = effect.m_dScale;
  const double dRest = (1 - p) * H;
  // With H = 100 and p = 0.6, dRest is 40: column bottoms run from T - 100 to T - 60 going up, and
  // the reverse going down.
  m_dBottom = effect.m_bUp ? T - H : T - H + dRest;
  m_dKept = p * H;
  m_dLiftPerColumn = effect.m_bUp ? dRest : -dRest;
}

CEffect* CreateSlantUp() { return new CSlantEffect(true); }

CEffect* CreateSlantDown() { return new CSlantEffect(false); }
