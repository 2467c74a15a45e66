/*
 * Stretches columns from a shared side height to the full box height at the peak. ReadFrom takes
 * the scale first, then the peak.
 */
#include "effects/triangle.h"

#include "base/numbers.h"

CTriangleEffect::CTriangleEffect(bool bUp) : m_bUp(bUp), m_dScale(0), m_dPeak(0) {}

CTriangleEffect::~CTriangleEffect() {}

bool CTriangleEffect::ReadFrom(char* token) {
  char* cursor = token;
  m_dScale = StrToD(&cursor);
  m_dPeak = StrToD(&cursor);
  return IsUsable(m_dScale) && IsUsable(m_dPeak);
}

double CTriangleEffect::GetX(double x, double y) { return CMapping(*this).X(x, y); }

double CTriangleEffect::GetY(double x, double y) { return CMapping(*this).Y(x, y); }

CTriangleEffect::CProfile::CProfile(const CTriangleEffect& effect) {
  const double T = effect.m_rcBase.top;
  const double H = effect.m_dHeight;
  const double p1 = effect.m_dScale;
  m_dHeight = H;
  m_dScale = p1;
  m_dRest = 1 - p1;
  m_dPeak = effect.m_dPeak;
  // Must be set before m_dBottom, whose choice reads this member.
  m_bUp = effect.m_bUp;
  // Down, with p1 = 0.2 and H = 100, side columns start at T - 20 and the apex column is lowered
  // by 80 to T - 100, so tops stay at T.
  m_dBottom = m_bUp ? T - H : T - H + (1 - p1) * H;
}

CEffect* CreateTriangleUp() { return new CTriangleEffect(true); }

CEffect* CreateTriangleDown() { return new CTriangleEffect(false); }
