/*
 * Feeds tokens to ReadFrom and checks three things for each: whether it is accepted, which numbers
 * the effect then holds, and that the text is unchanged. Params reads the members of the concrete
 * class into a vector, so one table serves effects with one and with two parameters. Rejected
 * tokens are checked for their stored values too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "effects/cascade.h"
#include "effects/chevron.h"
#include "effects/factory.h"
#include "effects/fade.h"
#include "effects/slant.h"
#include "effects/stop.h"
#include "effects/triangle.h"

namespace {

// Expected where a number is missing or can't be read, as well as where it overflows.
constexpr double dInf = std::numeric_limits<double>::infinity();
const double dNaN = std::nan("");

// The effect's own parameters in member order.
std::vector<double> Params(const CEffect& effect) {
  if (auto* p = dynamic_cast<const CSlantEffect*>(&effect)) return {p->m_dScale};
  if (auto* p = dynamic_cast<const CCascadeEffect*>(&effect))
    return {p->m_dScaleLeft, p->m_dScaleRight};
  if (auto* p = dynamic_cast<const CChevronEffect*>(&effect)) return {p->m_dScale, p->m_dPeak};
  if (auto* p = dynamic_cast<const CTriangleEffect*>(&effect)) return {p->m_dScale, p->m_dPeak};
  if (auto* p = dynamic_cast<const CStopEffect*>(&effect)) return {p->m_dScale, p->m_dRamp};
  if (auto* p = dynamic_cast<const CFadeVertEffect*>(&effect)) return {p->m_dScale};
  if (auto* p = dynamic_cast<const CFadeHorzEffect*>(&effect)) return {p->m_dScale};
  // An effect of another class gives an empty list, which fails the size comparison in the test.
  return {};
}

// Equal, or both NaN.
bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

std::string Text(const std::vector<double>& values) {
  std::string text;
  for (double value : values) text += std::to_string(value) + " ";
  return text;
}

}  // namespace

TEST(EffectReadFrom, StoresEveryNumberAndAcceptsOnlyUsableOnes) {
  struct CRow {
    const char* szName;
    const char* szToken;
    bool bAccepted;
    std::vector<double> aStored;
  };
  // Reading stops at the first text that isn't a number: "x 0.5" leaves both values infinite, and
  // the comma in "0.3,0.6" costs the second. An overflow doesn't stop it, so "1e999 0.5" still
  // stores 0.5. No space is needed before a sign, and text after the last number is ignored. Stop
  // caps its second number at 0.5, which turns a missing one into an accepted 0.5, but keeps -2
  // and refuses minus infinity.
  const CRow aRows[] = {
      {"SlantUp", "0.5", true, {0.5}},
      {"SlantDown", "", false, {dInf}},
      {"SlantUp", "-3 7", true, {-3}},
      {"CascadeUp", " 0.3   0.6 and more", true, {0.3, 0.6}},
      {"CascadeDown", "0.3-0.6", true, {0.3, -0.6}},
      {"CascadeUp", "0.3", false, {0.3, dInf}},
      {"CascadeUp", "0.3,0.6", false, {0.3, dInf}},
      {"CascadeUp", "1e999 0.5", false, {dInf, 0.5}},
      {"CascadeUp", "-0.5 2", true, {-0.5, 2}},
      {"CascadeUp", "nan 0.5", false, {dNaN, 0.5}},
      {"CascadeDown", "0.5 -NAN(1)", false, {0.5, dNaN}},
      {"SlantUp", "NaN", false, {dNaN}},
      {"ChevronUp", "0.25 nan", false, {0.25, dNaN}},
      {"TriangleUp", "nan 0.4", false, {dNaN, 0.4}},
      {"Stop", "0.3 nan", false, {0.3, dNaN}},
      {"FadeLeft", "-nan", false, {dNaN}},
      {"CascadeUp", "x 0.5", false, {dInf, dInf}},
      {"ChevronUp", "0.25 0.4", true, {0.25, 0.4}},
      {"ChevronDown", "0.25 -1e999", false, {0.25, -dInf}},
      {"TriangleUp", "0.25 0.4", true, {0.25, 0.4}},
      {"TriangleDown", "0.25", false, {0.25, dInf}},
      {"Stop", "0.3 0.2", true, {0.3, 0.2}},
      {"Stop", "0.3 0.6", true, {0.3, 0.5}},
      {"Stop", "0.3", true, {0.3, 0.5}},
      {"Stop", "1e999 0.2", false, {dInf, 0.2}},
      {"Stop", "0.3 -1e999", false, {0.3, -dInf}},
      {"Stop", "0.3 -2", true, {0.3, -2}},
      {"FadeUp", "0.5", true, {0.5}},
      {"FadeDown", "", false, {dInf}},
      {"FadeRight", "0.5", true, {0.5}},
      {"FadeLeft", "", false, {dInf}},
  };
  for (const CRow& row : aRows) {
    // The factory is a temporary that ends with this statement, so the effect has to work without
    // it.
    std::unique_ptr<CEffect> effect(CEffectFactory().GetEffect(row.szName));
    // A writable copy for ReadFrom; &token[0] is valid for an empty token too and points to its
    // terminator.
    std::string token(row.szToken);
    const bool bAccepted = effect->ReadFrom(&token[0]);
    const std::vector<double> aStored = Params(*effect);
    SCOPED_TRACE(std::string(row.szName) + " with \"" + row.szToken + "\"");
    EXPECT_EQ(bAccepted, row.bAccepted);
    // The sizes are compared first because this form of std::equal reads as many expected values
    // as there are stored ones.
    EXPECT_TRUE(aStored.size() == row.aStored.size() &&
                std::equal(aStored.begin(), aStored.end(), row.aStored.begin(), Same))
        << "stored " << Text(aStored) << "instead of " << Text(row.aStored);
    EXPECT_EQ(token, row.szToken) << "the token was changed";
  }
}
