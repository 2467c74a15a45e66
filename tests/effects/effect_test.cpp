/*
 * Checks what CEffect does by itself, through a subclass that overrides nothing, and then
 * CDefaultEffect, which maps a point to itself. Each test builds its own effects directly, without
 * the factory, so no state passes from one test to the next.
 */
#include <gtest/gtest.h>

#include "effects/effect.h"
#include "tests/effects/effect_setup.h"

namespace {

// An effect that overrides nothing, to reach CEffect's own operations.
class CBareEffect : public CEffect {};

}  // namespace

TEST(Effect, StartsWithTheEmptyBaseRectangle) {
  CBareEffect bare;
  ExpectRect(bare.m_rcBase, rcEmpty);
  CDefaultEffect identity;
  ExpectRect(identity.m_rcBase, rcEmpty);
}

TEST(Effect, BaseOperationsAcceptNothingAndMapToZero) {
  CBareEffect bare;
  // ReadFrom gets a writable array rather than a literal. Even a well-formed number is refused
  // here.
  char token[] = "0.5";
  EXPECT_FALSE(bare.ReadFrom(token));
  bare.SetSize(200, 80);
  bare.SetBaseRect(CRealRect(10, 100, 60, 60));
  EXPECT_EQ(bare.GetX(35, 80), 0);
  EXPECT_EQ(bare.GetY(35, 80), 0);
}

TEST(Effect, SetSizeStoresWidthAndHeightUnchanged) {
  CDefaultEffect effect;
  effect.SetSize(200, 100);
  EXPECT_EQ(effect.Width(), 200);
  EXPECT_EQ(effect.Height(), 100);
  // Neither a negative width nor a zero height is clamped or refused.
  effect.SetSize(-5, 0);
  EXPECT_EQ(effect.Width(), -5);
  EXPECT_EQ(effect.Height(), 0);
}

TEST(Effect, SetBaseRectCopiesAndALaterCallReplaces) {
  CDefaultEffect effect;
  effect.SetBaseRect(CRealRect(10, 100, 60, 60));
  ExpectRect(effect.m_rcBase, CRealRect(10, 100, 60, 60));
  effect.SetBaseRect(CRealRect(-1, 2, 3, -4));
  ExpectRect(effect.m_rcBase, CRealRect(-1, 2, 3, -4));
}

TEST(DefaultEffect, AcceptsAnyTokenAndLeavesPointsWhereTheyAre) {
  CDefaultEffect effect;
  char empty[] = "";
  char text[] = "0.5 abc";
  EXPECT_TRUE(effect.ReadFrom(empty));
  EXPECT_TRUE(effect.ReadFrom(text));
  // An empty, an ordinary and an all-zero base must give the same result, since the identity
  // mapping depends on neither base nor box.
  const CRealRect aRects[] = {rcEmpty, CRealRect(10, 100, 60, 60), CRealRect(0, 0, 0, 0)};
  for (const CRealRect& rect : aRects) {
    effect.SetSize(200, 80);
    effect.SetBaseRect(rect);
    EXPECT_EQ(effect.GetX(3.5, -2), 3.5);
    EXPECT_EQ(effect.GetY(3.5, -2), -2);
  }
}
