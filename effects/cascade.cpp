/*
 * Maps points through columns whose height and lift vary linearly across the width. GetX and GetY
 * build a fresh mapping on each call, so the fractions, rectangle and size must be set beforehand.
 */
#include "effects/cascade.h"

#include "base/numbers.h"

CCascadeEffect::CCascadeEffect(bool bUp) : m_bUp(bUp), m_dScaleLeft(0), m_dScaleRight(0) {}

CCascadeEffect::~CCascadeEffect() {}

bool CCascadeEffect::ReadFrom(char* token) {
  char* cursor = token;
  // Both fields are overwritten even when the result is false.
  m_dScaleLeft = StrToD(&cursor);
  m_dScaleRight = StrToD(&cursor);
  return IsUsable(m_dScaleLeft) && IsUsable(m_dScaleRight);
}

double CCascadeEffect::GetX(double x, double y) { return CMapping(*this).X(x, y); }

double CCascadeEffect::GetY(double x, double y) { return CMapping(*this).Y(x, y); }

CCascadeEffect::CProfile::CProfile(const CCascadeEffect& effect) {
  const double T = effect.m_rcBase.top;
  const double H = effect.m_dHeight;
  const double p1 = effect.m_dScaleLeft;
  const double p2 = effect.m_dScaleRight;
  m_dLeft = p1;
  m_dSpread = p2 - p1;
  m_dHeight = H;
  if (effect.m_bUp) {
    m_dBottom = T - H;
    m_dLiftPerColumn = (1 - p2) * H;
  } else {
    // With p1 = 0.4 and H = 100, the left column starts at T - 40, and the right one, lowered by
    // 60, at T - 100.
    const double dRest = (1 - p1) * H;
    m_dBottom = T - H + dRest;
    m_dLiftPerColumn = -dRest;
  }
}

CEffect* CreateCascadeUp() { return new CCascadeEffect(true); }

CEffect* CreateCascadeDown() { return new CCascadeEffect(false); }
