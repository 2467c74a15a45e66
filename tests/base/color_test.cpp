/*
 * Checks CColor, which keeps red, green and blue as doubles, and its conversions to and from CMYK.
 * Inputs are mostly fractions that binary holds exactly, so results can be compared with plain
 * equality.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/color.h"

namespace {

TEST(Color, DefaultIsBlackAndOneValueFillsAll) {
  const CColor black;
  EXPECT_EQ(black.red, 0);
  EXPECT_EQ(black.green, 0);
  EXPECT_EQ(black.blue, 0);
  const CColor grey(0.5);
  EXPECT_EQ(grey.red, 0.5);
  EXPECT_EQ(grey.green, 0.5);
  EXPECT_EQ(grey.blue, 0.5);
}

TEST(Color, SetRGBStoresUnclamped) {
  CColor c;
  c.SetRGB(2, -1, 0.25);
  EXPECT_EQ(c.red, 2);
  EXPECT_EQ(c.green, -1);
  EXPECT_EQ(c.blue, 0.25);
}

TEST(Color, SetCMYKClampsOnlyBelowZero) {
  const struct {
    double c, m, y, k;
    double red, green, blue;
  } cases[] = {
      {0.25, 0.5, 0, 0.25, 0.5, 0.25, 0.75},
      {0.75, 0, 0, 0.5, 0, 0.5, 0.5},  // red from -0.25
      {-1, 0, 0, 0, 2, 1, 1},          // no upper limit
      {0, 0, 0, 1, 0, 0, 0},
      {1, 1, 1, 1, 0, 0, 0},
  };
  for (const auto& t : cases) {
    // Starting from 0.9, a value no row expects, exposes a channel that was not written.
    CColor color(0.9);
    color.SetCMYK(t.c, t.m, t.y, t.k);
    EXPECT_EQ(color.red, t.red) << "CMYK " << t.c << " " << t.m << " " << t.y << " " << t.k;
    EXPECT_EQ(color.green, t.green) << "CMYK " << t.c << " " << t.m << " " << t.y << " " << t.k;
    EXPECT_EQ(color.blue, t.blue) << "CMYK " << t.c << " " << t.m << " " << t.y << " " << t.k;
  }
}

// The lower clamp must not turn NaN into 0; the other channels are unaffected.
TEST(Color, SetCMYKKeepsNaN) {
  CColor color;
  color.SetCMYK(std::nan(""), 0, 0, 0);
  EXPECT_TRUE(std::isnan(color.red));
  EXPECT_EQ(color.green, 1);
}

// Each ink is 1 minus its channel. The 0.25 common to all three inks is not moved into black,
// which is set to 0.
TEST(Color, GetCMYKInvertsWithoutBlack) {
  CColor color;
  color.SetRGB(0.5, 0.25, 0.75);
  double cyan = -1, magenta = -1, yellow = -1, black = -1;
  color.GetCMYK(cyan, magenta, yellow, black);
  EXPECT_EQ(cyan, 0.5);
  EXPECT_EQ(magenta, 0.75);
  EXPECT_EQ(yellow, 0.25);
  EXPECT_EQ(black, 0);
}

TEST(Color, CopyAndSelfAssignment) {
  CColor a;
  a.SetRGB(0.1, 0.2, 0.3);
  CColor& self = a;
  CColor& result = (a = self);
  EXPECT_EQ(&result, &a);
  EXPECT_EQ(a.red, 0.1);
  EXPECT_EQ(a.green, 0.2);
  EXPECT_EQ(a.blue, 0.3);
  CColor b;
  b = a;
  EXPECT_EQ(b.red, 0.1);
  EXPECT_EQ(b.green, 0.2);
  EXPECT_EQ(b.blue, 0.3);
  const CColor c(b);
  EXPECT_EQ(c.blue, 0.3);
}

}  // namespace
