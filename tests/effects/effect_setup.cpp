/*
 * Shared helpers for the effect tests: one builds an effect ready for mapping points, one compares
 * rectangles, and one turns an effect's class and direction into text that a test can compare.
 */
#include "tests/effects/effect_setup.h"

#include <gtest/gtest.h>

#include "effects/cascade.h"
#include "effects/chevron.h"
#include "effects/factory.h"
#include "effects/fade.h"
#include "effects/slant.h"
#include "effects/stop.h"
#include "effects/triangle.h"

// Sets the size, then the parameters from the token, then the base rectangle. The caller owns the
// effect, which outlives the temporary factory.
std::unique_ptr<CEffect> MakeEffect(const char* name, const char* token, const CRealRect& base) {
  std::unique_ptr<CEffect> effect(CEffectFactory().GetEffect(name));
  effect->SetSize(200, 80);
  // ReadFrom takes a writable pointer, so it gets a local copy of the token, which is gone once
  // this function returns.
  std::string text(token);
  EXPECT_TRUE(effect->ReadFrom(&text[0])) << name << " refused \"" << token << "\"";
  effect->SetBaseRect(base);
  return effect;
}

// Compares exactly, without tolerance; a NaN edge fails even against NaN.
void ExpectRect(const CRealRect& actual, const CRealRect& expected) {
  EXPECT_EQ(actual.left, expected.left);
  EXPECT_EQ(actual.top, expected.top);
  EXPECT_EQ(actual.right, expected.right);
  EXPECT_EQ(actual.bottom, expected.bottom);
}

namespace {

std::string Flag(bool bUp) { return bUp ? " up" : " down"; }

}  // namespace

// The first matching cast decides. A cast also succeeds for a derived class, so a class derived
// from one listed here must be tested before its base.
std::string Describe(const CEffect& effect) {
  if (auto* p = dynamic_cast<const CSlantEffect*>(&effect)) return "CSlantEffect" + Flag(p->m_bUp);
  if (auto* p = dynamic_cast<const CCascadeEffect*>(&effect))
    return "CCascadeEffect" + Flag(p->m_bUp);
  if (auto* p = dynamic_cast<const CChevronEffect*>(&effect))
    return "CChevronEffect" + Flag(p->m_bUp);
  if (auto* p = dynamic_cast<const CTriangleEffect*>(&effect))
    return "CTriangleEffect" + Flag(p->m_bUp);
  if (dynamic_cast<const CStopEffect*>(&effect)) return "CStopEffect";
  if (auto* p = dynamic_cast<const CFadeVertEffect*>(&effect))
    return "CFadeVertEffect" + Flag(p->m_bUp);
  if (auto* p = dynamic_cast<const CFadeHorzEffect*>(&effect))
    return "CFadeHorzEffect" + Flag(p->m_bUp);
  if (dynamic_cast<const CDefaultEffect*>(&effect)) return "CDefaultEffect";
  return "unknown effect";
}
