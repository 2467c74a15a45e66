#include "effects/fade.h"

#include "base/numbers.h"

namespace {

bool ReadScale(char* token, double& dScale) {
  char* cursor = token;
  dScale = StrToD(&cursor);
  return IsUsable(dScale);
}

}  // namespace

CFadeVertEffect::CFadeVertEffect(bool bUp) : m_dScale(0), m_bUp(bUp) {}

CFadeVertEffect::~CFadeVertEffect() {}

bool CFadeVertEffect::ReadFrom(char* token) { return ReadScale(token, m_dScale); }

double CFadeVertEffect::GetX(double x, double y) {
  const double u = ColumnOf(x);
  const double v = HeightOf(y);
  const double L = m_rcBase.left;
  const double W = m_dWidth;
  const double p = m_dScale;
  const double t = m_bUp ? 1 - v : v;
  const double s = p + (1 - p) * t;
  const double e = W * (1 - p) * (1 - t) / 2;
  return L + s * W * u + e;
}

double CFadeVertEffect::GetY(double, double y) {
  const double H = m_dHeight;
  return m_rcBase.top - H + H * HeightOf(y);
}

CFadeHorzEffect::CFadeHorzEffect(bool bUp) : m_dScale(0), m_bUp(bUp) {}

CFadeHorzEffect::~CFadeHorzEffect() {}

bool CFadeHorzEffect::ReadFrom(char* token) { return ReadScale(token, m_dScale); }

double CFadeHorzEffect::GetX(double x, double) { return StretchX(x); }

double CFadeHorzEffect::GetY(double x, double y) {
  const double u = ColumnOf(x);
  const double v = HeightOf(y);
  const double T = m_rcBase.top;
  const double H = m_dHeight;
  const double p = m_dScale;
  const double t = m_bUp ? 1 - u : u;
  const double s = p + (1 - p) * t;
  const double e = H * (1 - p) * (1 - t) / 2;
  return T - H + s * H * v + e;
}

CEffect* CreateFadeVertUp() { return new CFadeVertEffect(true); }

CEffect* CreateFadeVertDown() { return new CFadeVertEffect(false); }

CEffect* CreateFadeHorzUp() { return new CFadeHorzEffect(true); }

CEffect* CreateFadeHorzDown() { return new CFadeHorzEffect(false); }
