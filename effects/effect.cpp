/*
 * Stores the rectangle and box size that the mappings read, and supplies the fallbacks: the base
 * class rejects parameters and returns 0 for both coordinates.
 */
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

CDefaultEffect::CDefaultEffect() {}

CDefaultEffect::~CDefaultEffect() {}

// The token is not read, so an unknown effect name is not rejected here.
bool CDefaultEffect::ReadFrom(char*) { return true; }

double CDefaultEffect::GetX(double x, double y) { return CMapping(*this).X(x, y); }

double CDefaultEffect::GetY(double x, double y) { return CMapping(*this).Y(x, y); }
