#include "effects/stop.h"

#include "base/numbers.h"

namespace {

// The ramps cannot be wider than half the width each.
constexpr double dMaxRamp = 0.5;

}  // namespace

CStopEffect::CStopEffect() : m_dScale(0), m_dRamp(0) {}

CStopEffect::~CStopEffect() {}

bool CStopEffect::ReadFrom(char* token) {
  char* cursor = token;
  m_dScale = StrToD(&cursor);
  m_dRamp = StrToD(&cursor);
  // Clamped before the test, so a missing ramp reads as the widest one.
  if (m_dRamp > dMaxRamp) m_dRamp = dMaxRamp;
  return IsUsable(m_dScale) && IsUsable(m_dRamp);
}

double CStopEffect::GetX(double x, double y) { return CMapping(*this).X(x, y); }

double CStopEffect::GetY(double x, double y) { return CMapping(*this).Y(x, y); }

CStopEffect::CProfile::CProfile(const CStopEffect& effect) {
  const double H = effect.m_dHeight;
  m_dBottom = effect.m_rcBase.top - H;
  m_dHeight = H;
  m_dHalfHeight = 0.5 * H;
  m_dScale = effect.m_dScale;
  m_dRest = 1 - effect.m_dScale;
  m_dRamp = effect.m_dRamp;
  m_dFar = 1 - effect.m_dRamp;
}

CEffect* CreateStop() { return new CStopEffect(); }
