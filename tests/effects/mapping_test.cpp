/*
 * Compares points mapped by the named effects with values worked out by hand. Tables of CMapping
 * rows go to ExpectMappings, which makes the effect of each row through MakeEffect and checks GetX
 * and GetY. The comments below write u = (x - 10) / 50 and v = (y - 60) / 40 for the place of a
 * point in the base rectangle, and p1 and p2 for the numbers of the token. The box then gives X =
 * 10 + 200 u unless a fade narrows it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "render/pathreader.h"
#include "tests/effects/effect_setup.h"

namespace {

struct CMapping {
  const char* szName;
  // One or two numbers separated by a space, depending on the effect. MakeEffect requires the
  // effect to accept them, so rejected tokens don't belong in these tables.
  const char* szToken;
  CPathPoint ptSource;
  CPathPoint ptExpected;
};

// Every mapping through the named effect on the sample base rectangle and the
// box 200 x 80 (x 10 to 210, y 20 to 100).
template <size_t N>
void ExpectMappings(const CMapping (&aRows)[N]) {
  for (const CMapping& row : aRows) {
    // A new effect for each row keeps parameters and rectangles of one row from reaching the next.
    std::unique_ptr<CEffect> effect = MakeEffect(row.szName, row.szToken);
    // Both calls get the source point. Passing X on to GetY would map an already mapped
    // coordinate, and Y depends on x in most of these effects.
    const double X = effect->GetX(row.ptSource.x, row.ptSource.y);
    const double Y = effect->GetY(row.ptSource.x, row.ptSource.y);
    // The trace must be in place before the two checks, as it is added only to failures raised
    // later in the same scope.
    SCOPED_TRACE(std::string(row.szName) + " \"" + row.szToken + "\" at (" +
                 std::to_string(row.ptSource.x) + ", " + std::to_string(row.ptSource.y) + ")");
    // The expected values are decimals such as 39.2 that binary arithmetic may miss by a rounding
    // error, hence a tolerance instead of equality.
    EXPECT_NEAR(X, row.ptExpected.x, 1e-9);
    EXPECT_NEAR(Y, row.ptExpected.y, 1e-9);
  }
}

}  // namespace

// For slants the column height is 80 p1 = 20, which leaves D = 60 to climb. SlantUp at (30, 60)
// has u = 0.4 and v = 0, so Y = 20 + 60 * 0.4 = 44; SlantDown uses 1 - u and gives 20 + 60 * 0.6 =
// 56. A cascade runs its height from p1 at the left to p2 at the right: at u = 0.4 it is 0.25 +
// 0.15 * 0.4 = 0.31, or 24.8 units, so CascadeUp spans 39.2 to 64.
TEST(EffectMapping, SlantCascadeChevronAndTriangleSamples) {
  // A chevron moves columns of constant height 20, while a triangle changes their height and holds
  // one edge still. Both turn at u = p2 = 0.4. At u = 0.5 the chevron's lift has fallen to 60 *
  // 0.5 / 0.6 = 50, so ChevronUp starts at 70 and ChevronDown, with lift 60 - 50, at 30. The
  // triangle's height there is 1 - 0.75 * 0.1 / 0.6 = 0.875 of the box, or 70 units: up from 20 to
  // 90, down from 100 to 30.
  const CMapping aRows[] = {
      {"SlantUp", "0.25", {10, 60}, {10, 20}},
      {"SlantUp", "0.25", {10, 100}, {10, 40}},
      {"SlantUp", "0.25", {60, 60}, {210, 80}},
      {"SlantUp", "0.25", {60, 100}, {210, 100}},
      {"SlantUp", "0.25", {30, 60}, {90, 44}},
      {"SlantUp", "0.25", {30, 100}, {90, 64}},
      {"SlantUp", "0.25", {35, 60}, {110, 50}},
      {"SlantUp", "0.25", {35, 100}, {110, 70}},

      {"SlantDown", "0.25", {10, 60}, {10, 80}},
      {"SlantDown", "0.25", {10, 100}, {10, 100}},
      {"SlantDown", "0.25", {60, 60}, {210, 20}},
      {"SlantDown", "0.25", {60, 100}, {210, 40}},
      {"SlantDown", "0.25", {30, 60}, {90, 56}},
      {"SlantDown", "0.25", {30, 100}, {90, 76}},
      {"SlantDown", "0.25", {35, 60}, {110, 50}},
      {"SlantDown", "0.25", {35, 100}, {110, 70}},

      {"CascadeUp", "0.25 0.4", {10, 60}, {10, 20}},
      {"CascadeUp", "0.25 0.4", {10, 100}, {10, 40}},
      {"CascadeUp", "0.25 0.4", {60, 60}, {210, 68}},
      {"CascadeUp", "0.25 0.4", {60, 100}, {210, 100}},
      {"CascadeUp", "0.25 0.4", {30, 60}, {90, 39.2}},
      {"CascadeUp", "0.25 0.4", {30, 100}, {90, 64}},
      {"CascadeUp", "0.25 0.4", {35, 60}, {110, 44}},
      {"CascadeUp", "0.25 0.4", {35, 100}, {110, 70}},

      {"CascadeDown", "0.25 0.4", {10, 60}, {10, 80}},
      {"CascadeDown", "0.25 0.4", {10, 100}, {10, 100}},
      {"CascadeDown", "0.25 0.4", {60, 60}, {210, 20}},
      {"CascadeDown", "0.25 0.4", {60, 100}, {210, 52}},
      {"CascadeDown", "0.25 0.4", {30, 60}, {90, 56}},
      {"CascadeDown", "0.25 0.4", {30, 100}, {90, 80.8}},
      {"CascadeDown", "0.25 0.4", {35, 60}, {110, 50}},
      {"CascadeDown", "0.25 0.4", {35, 100}, {110, 76}},

      {"ChevronUp", "0.25 0.4", {10, 60}, {10, 20}},
      {"ChevronUp", "0.25 0.4", {10, 100}, {10, 40}},
      {"ChevronUp", "0.25 0.4", {60, 60}, {210, 20}},
      {"ChevronUp", "0.25 0.4", {60, 100}, {210, 40}},
      {"ChevronUp", "0.25 0.4", {30, 60}, {90, 80}},
      {"ChevronUp", "0.25 0.4", {30, 100}, {90, 100}},
      {"ChevronUp", "0.25 0.4", {35, 60}, {110, 70}},
      {"ChevronUp", "0.25 0.4", {35, 100}, {110, 90}},

      {"ChevronDown", "0.25 0.4", {10, 60}, {10, 80}},
      {"ChevronDown", "0.25 0.4", {10, 100}, {10, 100}},
      {"ChevronDown", "0.25 0.4", {60, 60}, {210, 80}},
      {"ChevronDown", "0.25 0.4", {60, 100}, {210, 100}},
      {"ChevronDown", "0.25 0.4", {30, 60}, {90, 20}},
      {"ChevronDown", "0.25 0.4", {30, 100}, {90, 40}},
      {"ChevronDown", "0.25 0.4", {35, 60}, {110, 30}},
      {"ChevronDown", "0.25 0.4", {35, 100}, {110, 50}},

      {"TriangleUp", "0.25 0.4", {10, 60}, {10, 20}},
      {"TriangleUp", "0.25 0.4", {10, 100}, {10, 40}},
      {"TriangleUp", "0.25 0.4", {60, 60}, {210, 20}},
      {"TriangleUp", "0.25 0.4", {60, 100}, {210, 40}},
      {"TriangleUp", "0.25 0.4", {30, 60}, {90, 20}},
      {"TriangleUp", "0.25 0.4", {30, 100}, {90, 100}},
      {"TriangleUp", "0.25 0.4", {35, 60}, {110, 20}},
      {"TriangleUp", "0.25 0.4", {35, 100}, {110, 90}},

      {"TriangleDown", "0.25 0.4", {10, 60}, {10, 80}},
      {"TriangleDown", "0.25 0.4", {10, 100}, {10, 100}},
      {"TriangleDown", "0.25 0.4", {60, 60}, {210, 80}},
      {"TriangleDown", "0.25 0.4", {60, 100}, {210, 100}},
      {"TriangleDown", "0.25 0.4", {30, 60}, {90, 20}},
      {"TriangleDown", "0.25 0.4", {30, 100}, {90, 100}},
      {"TriangleDown", "0.25 0.4", {35, 60}, {110, 30}},
      {"TriangleDown", "0.25 0.4", {35, 100}, {110, 100}},
  };
  ExpectMappings(aRows);
}

TEST(EffectMapping, StopSamples) {
  // Columns stay centred on y = 60, so v = 0.5 gives 60 throughout. The height rises from p1 at
  // either side to the whole box over a ramp of width p2. At x = 20, u = 0.2 is halfway up a ramp
  // of 0.4: 0.25 + 0.75 * 0.5 = 0.625, or 50 units, from 35 to 85.
  const CMapping aRows[] = {
      {"Stop", "0.25 0.4", {10, 60}, {10, 50}},
      {"Stop", "0.25 0.4", {10, 80}, {10, 60}},
      {"Stop", "0.25 0.4", {10, 100}, {10, 70}},
      {"Stop", "0.25 0.4", {20, 60}, {50, 35}},
      {"Stop", "0.25 0.4", {20, 80}, {50, 60}},
      {"Stop", "0.25 0.4", {20, 100}, {50, 85}},
      {"Stop", "0.25 0.4", {30, 60}, {90, 20}},
      {"Stop", "0.25 0.4", {30, 80}, {90, 60}},
      {"Stop", "0.25 0.4", {30, 100}, {90, 100}},
      {"Stop", "0.25 0.4", {35, 60}, {110, 20}},
      {"Stop", "0.25 0.4", {35, 80}, {110, 60}},
      {"Stop", "0.25 0.4", {35, 100}, {110, 100}},
      {"Stop", "0.25 0.4", {50, 60}, {170, 35}},
      {"Stop", "0.25 0.4", {50, 80}, {170, 60}},
      {"Stop", "0.25 0.4", {50, 100}, {170, 85}},
      {"Stop", "0.25 0.4", {60, 60}, {210, 50}},
      {"Stop", "0.25 0.4", {60, 80}, {210, 60}},
      {"Stop", "0.25 0.4", {60, 100}, {210, 70}},

      // The widest ramps leave only the middle column at the whole height.
      {"Stop", "0.25 0.5", {20, 60}, {50, 38}},
      {"Stop", "0.25 0.5", {20, 100}, {50, 82}},
      {"Stop", "0.25 0.5", {35, 60}, {110, 20}},
      {"Stop", "0.25 0.5", {35, 100}, {110, 100}},
  };
  ExpectMappings(aRows);
}

TEST(EffectMapping, FadeSamples) {
  // FadeUp and FadeDown narrow rows about x = 110; FadeRight and FadeLeft shorten columns about y
  // = 60. The factor runs from 1 at the full side to p1 at the faded one. FadeUp at (10, 80) has v
  // = 0.5 and factor 0.75, so X = 110 - 100 * 0.75 = 35.
  const CMapping aRows[] = {
      {"FadeUp", "0.5", {10, 60}, {10, 20}},
      {"FadeUp", "0.5", {10, 100}, {60, 100}},
      {"FadeUp", "0.5", {60, 60}, {210, 20}},
      {"FadeUp", "0.5", {60, 100}, {160, 100}},
      {"FadeUp", "0.5", {10, 80}, {35, 60}},
      {"FadeUp", "0.5", {60, 80}, {185, 60}},
      {"FadeUp", "0.5", {35, 60}, {110, 20}},
      {"FadeUp", "0.5", {35, 100}, {110, 100}},

      {"FadeDown", "0.5", {10, 60}, {60, 20}},
      {"FadeDown", "0.5", {10, 100}, {10, 100}},
      {"FadeDown", "0.5", {60, 60}, {160, 20}},
      {"FadeDown", "0.5", {60, 100}, {210, 100}},
      {"FadeDown", "0.5", {10, 80}, {35, 60}},
      {"FadeDown", "0.5", {60, 80}, {185, 60}},
      {"FadeDown", "0.5", {35, 60}, {110, 20}},
      {"FadeDown", "0.5", {35, 100}, {110, 100}},

      {"FadeRight", "0.5", {10, 60}, {10, 20}},
      {"FadeRight", "0.5", {10, 100}, {10, 100}},
      {"FadeRight", "0.5", {60, 60}, {210, 40}},
      {"FadeRight", "0.5", {60, 100}, {210, 80}},
      {"FadeRight", "0.5", {10, 80}, {10, 60}},
      {"FadeRight", "0.5", {60, 80}, {210, 60}},
      {"FadeRight", "0.5", {35, 60}, {110, 30}},
      {"FadeRight", "0.5", {35, 100}, {110, 90}},

      {"FadeLeft", "0.5", {10, 60}, {10, 40}},
      {"FadeLeft", "0.5", {10, 100}, {10, 80}},
      {"FadeLeft", "0.5", {60, 60}, {210, 20}},
      {"FadeLeft", "0.5", {60, 100}, {210, 100}},
      {"FadeLeft", "0.5", {10, 80}, {10, 60}},
      {"FadeLeft", "0.5", {60, 80}, {210, 60}},
      {"FadeLeft", "0.5", {35, 60}, {110, 30}},
      {"FadeLeft", "0.5", {35, 100}, {110, 90}},
  };
  ExpectMappings(aRows);
}

TEST(EffectMapping, WholeFractionsOnlyFitThePathIntoTheBox) {
  // X = L + W u and Y = T - H + H v, also for points outside the base.
  const CPathPoint aSources[] = {{10, 60}, {60, 100}, {30, 70}, {35, 90}, {-15, 40}, {85, 120}};
  // With p1 = 1 no height or width is lost and no room is left to shift, so the second number,
  // where there is one, has no effect on the result.
  const struct {
    const char* szName;
    const char* szToken;
  } aEffects[] = {
      {"SlantUp", "1"},       {"SlantDown", "1"},    {"TriangleUp", "1 0.4"},
      {"TriangleDown", "1 0.4"}, {"FadeUp", "1"},    {"FadeDown", "1"},
      {"FadeRight", "1"},     {"FadeLeft", "1"},     {"Stop", "1 0.3"},
  };
  for (const auto& fit : aEffects) {
    for (const CPathPoint& pt : aSources) {
      const double u = (pt.x - 10) / 50;
      const double v = (pt.y - 60) / 40;
      // An array of one row, since ExpectMappings takes its table by array reference. The source
      // (-15, 40) has u = v = -0.5 and maps to (-90, -20), outside the box and not clamped.
      const CMapping aRow[] = {{fit.szName, fit.szToken, pt, {10 + 200 * u, 20 + 80 * v}}};
      ExpectMappings(aRow);
    }
  }
}

TEST(EffectMapping, SlantWithoutHeightFlattensColumnsOntoTheDiagonal) {
  // With p1 = 0 the term in v vanishes and D is the whole 80: y = 70 and y = 95 at u = 0.5 both
  // land on 20 + 80 * 0.5 = 60.
  const CMapping aRows[] = {
      {"SlantUp", "0", {10, 60}, {10, 20}},     {"SlantUp", "0", {10, 100}, {10, 20}},
      {"SlantUp", "0", {35, 70}, {110, 60}},    {"SlantUp", "0", {35, 95}, {110, 60}},
      {"SlantUp", "0", {60, 80}, {210, 100}},   {"SlantDown", "0", {10, 70}, {10, 100}},
      {"SlantDown", "0", {35, 90}, {110, 60}},  {"SlantDown", "0", {60, 60}, {210, 20}},
  };
  ExpectMappings(aRows);
}

TEST(EffectMapping, ChevronColumnAtTheTurnTakesTheRisingSide) {
  // At u = p2 the lift is the whole free height D = 60.
  const CMapping aRows[] = {
      {"ChevronUp", "0.25 0.5", {35, 60}, {110, 80}},
      {"ChevronUp", "0.25 0.5", {35, 100}, {110, 100}},
      {"ChevronDown", "0.25 0.5", {35, 60}, {110, 20}},
      {"ChevronDown", "0.25 0.5", {35, 100}, {110, 40}},
  };
  ExpectMappings(aRows);
}
