/*
 * Shifts columns of equal height along a line with one turn. The profile turns the fields ReadFrom
 * filled into absolute lengths, which GetX and GetY derive anew on each call.
 */
#include "effects/chevron.h"

#include "base/numbers.h"

CChevronEffect::CChevronEffect(bool bUp) : m_bUp(bUp), m_dScale(0), m_dPeak(0) {}

CChevronEffect::~CChevronEffect() {}

bool CChevronEffect::ReadFrom(char* token) {
  char* cursor = token;
  m_dScale = StrToD(&cursor);
  m_dPeak = StrToD(&cursor);
  return IsUsable(m_dScale) && IsUsable(m_dPeak);
}

double CChevronEffect::GetX(double x, double y) { return CMapping(*this).X(x, y); }

double CChevronEffect::GetY(double x, double y) { return CMapping(*this).Y(x, y); }

CChevronEffect::CProfile::CProfile(const CChevronEffect& effect) {
  const double T = effect.m_rcBase.top;
  const double H = effect.m_dHeight;
  const double p1 = effect.m_dScale;
  m_dKept = H * p1;
  m_dFree = H - H * p1;
  m_dPeak = effect.m_dPeak;
  // With H = 100 and p1 = 0.3, down starts at T - 30 and sinks by the free 70 to T - 100 at the
  // turn.
  m_dBottom = effect.m_bUp ? T - H : T - H + m_dFree;
  m_dSign = effect.m_bUp ? 1 : -1;
}

CEffect* CreateChevronUp() { return new CChevronEffect(true); }

CEffect* CreateChevronDown() { return new CChevronEffect(false); }
