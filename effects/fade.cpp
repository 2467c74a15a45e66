/*
 * Narrows rows or shortens columns around a middle line, with one scale as the only parameter.
 * Both classes parse it through ReadScale, and their mappings combine it with the current
 * rectangle and size on each call.
 */
#include "effects/fade.h"

#include "base/numbers.h"

namespace {

// dScale is overwritten even when the value is refused.
bool ReadScale(char* token, double& dScale) {
  char* cursor = token;
  dScale = StrToD(&cursor);
  return IsUsable(dScale);
}

}  // namespace

CFadeVertEffect::CFadeVertEffect(bool bUp) : m_dScale(0), m_bUp(bUp) {}

CFadeVertEffect::~CFadeVertEffect() {}

bool CFadeVertEffect::ReadFrom(char* token) { return ReadScale(token, m_dScale); }

double CFadeVertEffect::GetX(double x, double y) { return CMapping(*this).X(x, y); }

double CFadeVertEffect::GetY(double x, double y) { return CMapping(*this).Y(x, y); }

CFadeHorzEffect::CFadeHorzEffect(bool bUp) : m_dScale(0), m_bUp(bUp) {}

CFadeHorzEffect::~CFadeHorzEffect() {}

bool CFadeHorzEffect::ReadFrom(char* token) { return ReadScale(token, m_dScale); }

double CFadeHorzEffect::GetX(double x, double y) { return CMapping(*this).X(x, y); }

double CFadeHorzEffect::GetY(double x, double y) { return CMapping(*this).Y(x, y); }

CEffect* CreateFadeVertUp() { return new CFadeVertEffect(true); }

CEffect* CreateFadeVertDown() { return new CFadeVertEffect(false); }

// True turns the fade round: at the right edge f = 1 gives t = 0, so that column keeps just
// m_dScale of the height.
CEffect* CreateFadeHorzUp() { return new CFadeHorzEffect(true); }

CEffect* CreateFadeHorzDown() { return new CFadeHorzEffect(false); }
