#include "effects/triangle.h"

#include "base/numbers.h"

namespace {

// The kept fraction of the column u, p1 at the side edges and 1 at the apex
// p2. An apex at the left edge leaves only the falling side and one at the
// right edge only the rising side, so neither side divides by zero.
double Kept(double p1, double u, double p2) {
  if (p2 != 0) {
    const double s = p1 + (1 - p1) * u / p2;
    if (p2 == 1 || !(s > 1)) return s;
  }
  return 1 - (1 - p1) * (u - p2) / (1 - p2);
}

}  // namespace

CTriangleEffect::CTriangleEffect(bool bUp) : m_bUp(bUp), m_dScale(0), m_dPeak(0) {}

CTriangleEffect::~CTriangleEffect() {}

bool CTriangleEffect::ReadFrom(char* token) {
  char* cursor = token;
  m_dScale = StrToD(&cursor);
  m_dPeak = StrToD(&cursor);
  return IsUsable(m_dScale) && IsUsable(m_dPeak);
}

double CTriangleEffect::GetX(double x, double) { return StretchX(x); }

double CTriangleEffect::GetY(double x, double y) {
  const double u = ColumnOf(x);
  const double v = HeightOf(y);
  const double T = m_rcBase.top;
  const double H = m_dHeight;
  const double p1 = m_dScale;
  const double s = Kept(p1, u, m_dPeak);
  // Up stands every column on the box's bottom, down hangs it from the top.
  if (m_bUp) return T - H + s * H * v;
  return T - H + (1 - p1) * H + s * H * v - (s - p1) * H;
}

CEffect* CreateTriangleUp() { return new CTriangleEffect(true); }

CEffect* CreateTriangleDown() { return new CTriangleEffect(false); }
