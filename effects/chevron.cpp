#include "effects/chevron.h"

#include "base/numbers.h"

namespace {

// The lift above the lowest place of the column u, for the free height D and
// the turn at p2: rising to D at the turn, then falling back. A turn at the
// left edge leaves only the falling side and one at the right edge only the
// rising side, so neither side divides by zero.
double Lift(double D, double u, double p2) {
  if (p2 != 0) {
    const double A = D * u / p2;
    if (p2 == 1 || !(A > D)) return A;
  }
  return D * (1 - u) / (1 - p2);
}

}  // namespace

CChevronEffect::CChevronEffect(bool bUp) : m_bUp(bUp), m_dScale(0), m_dPeak(0) {}

CChevronEffect::~CChevronEffect() {}

bool CChevronEffect::ReadFrom(char* token) {
  char* cursor = token;
  m_dScale = StrToD(&cursor);
  m_dPeak = StrToD(&cursor);
  return IsUsable(m_dScale) && IsUsable(m_dPeak);
}

double CChevronEffect::GetX(double x, double) { return StretchX(x); }

double CChevronEffect::GetY(double x, double y) {
  const double u = ColumnOf(x);
  const double v = HeightOf(y);
  const double T = m_rcBase.top;
  const double H = m_dHeight;
  const double p1 = m_dScale;
  const double D = H - H * p1;
  const double A = Lift(D, u, m_dPeak);
  if (m_bUp) return T - H + H * p1 * v + A;
  return T - H + D + H * p1 * v - A;
}

CEffect* CreateChevronUp() { return new CChevronEffect(true); }

CEffect* CreateChevronDown() { return new CChevronEffect(false); }
