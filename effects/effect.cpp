#include "effects/effect.h"

CEffect::CEffect() : m_rcBase(rcEmpty), m_dWidth(0), m_dHeight(0) {}

CEffect::~CEffect() {}

bool CEffect::ReadFrom(char*) { return false; }

double CEffect::GetX(double, double) { return 0; }

double CEffect::GetY(double, double) { return 0; }

void CEffect::SetSize(double width, double height) {
  m_dWidth = width;
  m_dHeight = height;
}

void CEffect::SetBaseRect(const CRealRect& rect) { m_rcBase = rect; }

// A path whose counted points lie on one vertical or one horizontal line has
// a base rectangle without width or height; these give such a path finite
// points instead of dividing by zero.

double CEffect::ColumnOf(double x) const {
  const double dWidthBase = m_rcBase.Width();
  if (dWidthBase == 0) return 0;
  return (x - m_rcBase.left) / dWidthBase;
}

double CEffect::HeightOf(double y) const {
  const double dHeightBase = m_rcBase.Height();
  if (dHeightBase == 0) return 1;
  return (y - m_rcBase.bottom) / dHeightBase;
}

double CEffect::StretchX(double x) const {
  const double dWidthBase = m_rcBase.Width();
  if (dWidthBase == 0) return m_rcBase.left;
  return m_rcBase.left + (x - m_rcBase.left) * m_dWidth / dWidthBase;
}

CDefaultEffect::CDefaultEffect() {}

CDefaultEffect::~CDefaultEffect() {}

bool CDefaultEffect::ReadFrom(char*) { return true; }

double CDefaultEffect::GetX(double x, double) { return x; }

double CDefaultEffect::GetY(double, double y) { return y; }
