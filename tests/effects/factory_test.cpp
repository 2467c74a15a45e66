/*
 * Pins down the factory's table and its lookup by name: the order of the rows, the class and flag
 * a name yields, the identity effect for a name that doesn't match, and a new object per call.
 * Each test builds its own factory and holds the results in unique_ptr, which deletes them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "effects/factory.h"
#include "tests/effects/effect_setup.h"

TEST(EffectFactory, RowsComeInTableOrderAndMakeTheirClassAndFlag) {
  struct CRow {
    const char* szName;
    const char* szMakes;
  };
  // Sized by nEffects, so a surplus row doesn't compile and a missing one leaves null names at the
  // end, which fail the key comparison. FadeRight carries the up flag and FadeLeft the down flag.
  const CRow aRows[CEffectFactory::nEffects] = {
      {"SlantUp", "CSlantEffect up"},          {"SlantDown", "CSlantEffect down"},
      {"CascadeUp", "CCascadeEffect up"},      {"CascadeDown", "CCascadeEffect down"},
      {"ChevronUp", "CChevronEffect up"},      {"ChevronDown", "CChevronEffect down"},
      {"TriangleUp", "CTriangleEffect up"},    {"TriangleDown", "CTriangleEffect down"},
      {"Stop", "CStopEffect"},                 {"FadeUp", "CFadeVertEffect up"},
      {"FadeDown", "CFadeVertEffect down"},    {"FadeRight", "CFadeHorzEffect up"},
      {"FadeLeft", "CFadeHorzEffect down"},
  };
  CEffectFactory factory;
  for (int i = 0; i < CEffectFactory::nEffects; ++i) {
    EXPECT_STREQ(factory.m_aEffects[i].m_Key, aRows[i].szName) << "row " << i + 1;
    std::unique_ptr<CEffect> effect(factory.GetEffect(aRows[i].szName));
    EXPECT_EQ(Describe(*effect), aRows[i].szMakes) << "for \"" << aRows[i].szName << "\"";
    ExpectRect(effect->m_rcBase, rcEmpty);
  }
}

TEST(EffectFactory, NamesMatchExactlyOrGiveTheIdentityEffect) {
  const char* aNames[] = {"slantup", "SlantUp ", " SlantUp", "", "Slant", "SlantUpX", "STOP"};
  CEffectFactory factory;
  for (const char* name : aNames) {
    std::unique_ptr<CEffect> effect(factory.GetEffect(name));
    EXPECT_EQ(Describe(*effect), "CDefaultEffect") << "for \"" << name << "\"";
  }
}

TEST(EffectFactory, EveryCallMakesANewObject) {
  CEffectFactory factory;
  for (const char* name : {"FadeLeft", "unknown"}) {
    std::unique_ptr<CEffect> first(factory.GetEffect(name));
    std::unique_ptr<CEffect> second(factory.GetEffect(name));
    // Both objects are still alive here, so equal addresses could only mean one shared object, not
    // memory used again.
    EXPECT_NE(first.get(), second.get()) << "for \"" << name << "\"";
  }
}
