#include "effects/stop.h"

#include <cmath>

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

double CStopEffect::GetX(double x, double) { return StretchX(x); }

double CStopEffect::GetY(double x, double y) {
  const double u = ColumnOf(x);
  const double v = HeightOf(y);
  const double T = m_rcBase.top;
  const double H = m_dHeight;
  const double p1 = m_dScale;
  const double p2 = m_dRamp;
  double s = 1;
  double e = 0;
  if (!(u > p2 && u < 1 - p2)) {
    // Without ramps every column outside the band keeps the side-edge height.
    s = p2 == 0 ? p1 : p1 + (1 - p1) * (0.5 - std::fabs(0.5 - u)) / p2;
    e = 0.5 * H * (1 - s);
  }
  return T - H + s * H * v + e;
}

CEffect* CreateStop() { return new CStopEffect(); }
