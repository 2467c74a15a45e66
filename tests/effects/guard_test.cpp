#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "tests/effects/effect_setup.h"

namespace {

const char* const aNames[] = {"SlantUp",   "SlantDown",   "CascadeUp",  "CascadeDown", "ChevronUp",
                              "ChevronDown", "TriangleUp", "TriangleDown", "Stop",       "FadeUp",
                              "FadeDown",  "FadeRight",   "FadeLeft"};

}  // namespace

TEST(EffectGuard, ColumnHeightAndStretchFollowTheFormulasOnAnOrdinaryBase) {
  CEffect effect;
  effect.SetSize(200, 80);
  effect.SetBaseRect(rcSample);
  const CEffectFrame frame(effect);
  EXPECT_DOUBLE_EQ(frame.Column(30.0), 0.4);
  EXPECT_DOUBLE_EQ(frame.Column(-15.0), -0.5);
  EXPECT_DOUBLE_EQ(frame.HeightIn(70.0), 0.25);
  EXPECT_DOUBLE_EQ(frame.HeightIn(120.0), 1.5);
  EXPECT_DOUBLE_EQ(frame.Stretch(30.0), 90);
  EXPECT_DOUBLE_EQ(frame.Stretch(85.0), 310);
}

TEST(EffectGuard, ColumnHeightAndStretchOnABaseWithoutWidthOrHeight) {
  CEffect effect;
  effect.SetSize(200, 80);
  effect.SetBaseRect(CRealRect(10, 100, 10, 100));
  const CEffectFrame frame(effect);
  EXPECT_EQ(frame.Column(10.0), 0) << "every column is the left edge";
  EXPECT_EQ(frame.Column(25.0), 0);
  EXPECT_EQ(frame.HeightIn(100.0), 1) << "every point hangs at the top";
  EXPECT_EQ(frame.HeightIn(40.0), 1);
  EXPECT_EQ(frame.Stretch(10.0), 10) << "every point stays on the left edge";
  EXPECT_EQ(frame.Stretch(25.0), 10);
}

TEST(EffectGuard, EveryEffectMapsAFlatBaseToFinitePoints) {
  // A vertical line, a horizontal line and a single point as the counted
  // bounds, with points on and beside them.
  const CRealRect aBases[] = {CRealRect(10, 100, 10, 60), CRealRect(10, 100, 60, 100),
                              CRealRect(10, 100, 10, 100)};
  const double aPoints[][2] = {{10, 100}, {10, 60}, {60, 100}, {30, 80}};
  for (const char* name : aNames) {
    for (const CRealRect& base : aBases) {
      std::unique_ptr<CEffect> effect = MakeEffect(name, "0.25 0.4", base);
      for (const auto& pt : aPoints) {
        const double X = effect->GetX(pt[0], pt[1]);
        const double Y = effect->GetY(pt[0], pt[1]);
        EXPECT_TRUE(std::isfinite(X) && std::isfinite(Y))
            << name << " on base width " << base.Width() << " height " << base.Height()
            << " maps (" << pt[0] << ", " << pt[1] << ") to (" << X << ", " << Y << ")";
      }
    }
  }
}

TEST(EffectGuard, FlatBasePutsTheLineOnTheBoxEdges) {
  // Without width the line stands at u = 0; without height it lies at v = 1.
  std::unique_ptr<CEffect> vertical = MakeEffect("SlantUp", "0.25", CRealRect(10, 100, 10, 60));
  EXPECT_EQ(vertical->GetX(10, 80), 10);
  EXPECT_DOUBLE_EQ(vertical->GetY(10, 80), 30);
  std::unique_ptr<CEffect> horizontal = MakeEffect("FadeUp", "0.5", CRealRect(10, 100, 60, 100));
  EXPECT_DOUBLE_EQ(horizontal->GetX(35, 100), 110);
  EXPECT_DOUBLE_EQ(horizontal->GetY(35, 100), 100);
}

TEST(EffectGuard, TurnAtAnEdgeKeepsOneSideForEveryColumn) {
  // D = 60 for p1 = 0.25. A turn at the left edge falls for every column:
  // A = D (1 - u); one at the right edge rises for every column: A = D u.
  // Elsewhere the formulas stand as they are, also beyond the right edge.
  struct CRow {
    const char* szName;
    const char* szToken;
    double x;  // u = (x - 10) / 50
    double y;
    double dExpected;
  };
  const CRow aRows[] = {
      {"ChevronUp", "0.25 0", -15, 60, 110},   {"ChevronUp", "0.25 0", 10, 60, 80},
      {"ChevronUp", "0.25 0", 35, 60, 50},     {"ChevronUp", "0.25 0", 60, 60, 20},
      {"ChevronUp", "0.25 0", 85, 60, -10},    {"ChevronDown", "0.25 0", 10, 60, 20},
      {"ChevronDown", "0.25 0", 35, 100, 70},  {"ChevronUp", "0.25 1", -15, 60, -10},
      {"ChevronUp", "0.25 1", 10, 60, 20},     {"ChevronUp", "0.25 1", 60, 60, 80},
      {"ChevronUp", "0.25 1", 85, 60, 110},    {"ChevronDown", "0.25 1", 85, 60, -10},
      {"ChevronUp", "0.25 0.4", 85, 60, -30},

      // s = 1 - 0.75 u for the apex at the left edge, 0.25 + 0.75 u at the
      // right edge; Y = 20 + 80 s at the top of the column (up).
      {"TriangleUp", "0.25 0", -15, 100, 130}, {"TriangleUp", "0.25 0", 10, 100, 100},
      {"TriangleUp", "0.25 0", 35, 100, 70},   {"TriangleUp", "0.25 0", 60, 100, 40},
      {"TriangleUp", "0.25 0", 85, 100, 10},   {"TriangleDown", "0.25 0", 10, 60, 20},
      {"TriangleDown", "0.25 0", 60, 60, 80},  {"TriangleUp", "0.25 1", -15, 100, 10},
      {"TriangleUp", "0.25 1", 10, 100, 40},   {"TriangleUp", "0.25 1", 60, 100, 100},
      {"TriangleUp", "0.25 1", 85, 100, 130},  {"TriangleDown", "0.25 1", 85, 60, -10},
      {"TriangleUp", "0.25 0.4", 85, 100, -10},
  };
  for (const CRow& row : aRows) {
    std::unique_ptr<CEffect> effect = MakeEffect(row.szName, row.szToken);
    EXPECT_NEAR(effect->GetY(row.x, row.y), row.dExpected, 1e-9)
        << row.szName << " \"" << row.szToken << "\" at (" << row.x << ", " << row.y << ")";
  }
}

TEST(EffectGuard, StopWithoutRampsKeepsTheSideHeightOutsideTheBand) {
  // s = p1 = 0.25 at and beyond both sides, centred on y = 60; the whole
  // height in between.
  struct CRow {
    double x;
    double y;
    double dExpected;
  };
  const CRow aRows[] = {{10, 60, 50},  {10, 100, 70}, {60, 60, 50},  {60, 100, 70},
                        {-15, 60, 50}, {85, 100, 70}, {35, 60, 20},  {35, 100, 100},
                        {11, 60, 20}};
  std::unique_ptr<CEffect> effect = MakeEffect("Stop", "0.25 0");
  for (const CRow& row : aRows)
    EXPECT_NEAR(effect->GetY(row.x, row.y), row.dExpected, 1e-9)
        << "at (" << row.x << ", " << row.y << ")";
}
