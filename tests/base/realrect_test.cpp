/*
 * Checks CRealRect, CRealPoint and the functions that grow a rectangle. The y axis points up, so
 * top is the larger y, and edges are stored as given, without sorting. Bounds are built by
 * starting from rcEmpty, whose inverted infinite edges lose to any finite point, and feeding
 * points to CheckMinMax or rectangles to |=. Several tests fix what NaN does, which follows from
 * the direction of the comparisons and would change if one were turned round.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "base/realrect.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
const double nan = std::nan("");

// Expected edges in the order of CRealRect's constructor: left, top, right, bottom.
struct CEdges {
  double left, top, right, bottom;
};

// Compares edge by edge and prints all four on failure; NaN edges match NaN.
::testing::AssertionResult HasEdges(const CRealRect& rect, CEdges e) {
  // NaN never equals itself, so the plain comparison alone would fail wherever a NaN edge is
  // expected.
  auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
  if (same(rect.left, e.left) && same(rect.top, e.top) && same(rect.right, e.right) &&
      same(rect.bottom, e.bottom))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got (" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom
         << "), wanted (" << e.left << ", " << e.top << ", " << e.right << ", " << e.bottom << ")";
}

// Width is right minus left and height is top minus bottom; both come to -inf - inf, which is -inf
// and not NaN.
TEST(RealRect, EmptyRectangleHasNegativeInfiniteSize) {
  EXPECT_TRUE(HasEdges(rcEmpty, {inf, -inf, -inf, inf}));
  EXPECT_EQ(rcEmpty.Width(), -inf);
  EXPECT_EQ(rcEmpty.Height(), -inf);
}

// Swapped edges give negative sizes, 4 - 10 and 2 - 8, instead of being put in order.
TEST(RealRect, KeepsEdgesUnnormalised) {
  const CRealRect rect(10, 2, 4, 8);
  EXPECT_TRUE(HasEdges(rect, {10, 2, 4, 8}));
  EXPECT_EQ(rect.Width(), -6);
  EXPECT_EQ(rect.Height(), -6);
}

TEST(RealRect, MoveShiftsBothAxes) {
  CRealRect rect(0, 10, 4, 6);
  rect.Move(2, -1);
  EXPECT_TRUE(HasEdges(rect, {2, 9, 6, 5}));
}

// The first point replaces all four infinite edges. After that (1, 7) moves left and top only,
// because 3 and 5 remain the outermost right and bottom.
TEST(RealRect, CheckMinMaxGrowsFromEmptyOnePointAtATime) {
  CRealRect rect = rcEmpty;
  CheckMinMax(rect, 3, 5);
  EXPECT_TRUE(HasEdges(rect, {3, 5, 3, 5})) << "one point gives its degenerate rectangle";
  EXPECT_EQ(rect.Width(), 0);
  EXPECT_EQ(rect.Height(), 0);
  CheckMinMax(rect, 1, 7);
  EXPECT_TRUE(HasEdges(rect, {1, 7, 3, 5}));
  CheckMinMax(rect, 2, 6);
  EXPECT_TRUE(HasEdges(rect, {1, 7, 3, 5})) << "a point inside changes nothing";
}

// An edge is kept only when its comparison with the point succeeds, and one with NaN fails. So a
// NaN x wipes out the extent 0 to 4, and the next x, 2, becomes both edges: what was gathered
// before the NaN is forgotten, not restored.
TEST(RealRect, CheckMinMaxLetsNaNWinBothWays) {
  CRealRect rect(0, 10, 4, 6);
  CheckMinMax(rect, nan, 8);
  EXPECT_TRUE(HasEdges(rect, {nan, 10, nan, 6})) << "a NaN x replaces both x edges";
  CheckMinMax(rect, 2, 8);
  EXPECT_TRUE(HasEdges(rect, {2, 10, 2, 6})) << "a NaN edge gives way to the point";
  CheckMinMax(rect, 3, nan);
  EXPECT_TRUE(HasEdges(rect, {2, nan, 3, nan}));
}

// rcEmpty is the neutral element of the union, so a running union can start from it without
// treating the first rectangle specially.
TEST(RealRect, UnionWithEmptyIsTheOtherInEitherOrder) {
  const CRealRect r(1, 9, 5, 2);
  CRealRect a = rcEmpty;
  a |= r;
  EXPECT_TRUE(HasEdges(a, {1, 9, 5, 2}));
  CRealRect b = r;
  b |= rcEmpty;
  EXPECT_TRUE(HasEdges(b, {1, 9, 5, 2}));
  CRealRect c = rcEmpty;
  c |= rcEmpty;
  EXPECT_TRUE(HasEdges(c, {inf, -inf, -inf, inf}));
}

// Left and bottom take the smaller value, top and right the larger; neither rectangle need contain
// the other.
TEST(RealRect, UnionTakesTheOuterEdgeOfEach) {
  CRealRect a(0, 10, 4, 6);
  const CRealRect b(2, 12, 3, 1);
  CRealRect& result = (a |= b);
  EXPECT_EQ(&result, &a);
  EXPECT_TRUE(HasEdges(a, {0, 12, 4, 1}));
}

// The right-hand side wins a failed comparison, so a NaN in it overwrites the good edges 10 and 4,
// while NaN edges on the left are replaced by 1 and 2.
TEST(RealRect, UnionLetsNaNEdgeGiveWay) {
  CRealRect a(nan, 10, 4, nan);
  a |= CRealRect(1, nan, nan, 2);
  EXPECT_TRUE(HasEdges(a, {1, nan, nan, 2}))
      << "the other side's edge is taken whenever the comparison fails";
}

// Points on the border are inside. A NaN coordinate fails the comparisons and so is outside.
TEST(RealPoint, IsInRectCountsAllFourCornersAndEdges) {
  const CRealRect rect(0, 10, 4, 6);
  const struct {
    double x, y;
    bool inside;
  } cases[] = {
      {0, 10, true}, {4, 10, true}, {0, 6, true},  {4, 6, true},   {2, 8, true},
      {-1, 8, false}, {5, 8, false}, {2, 11, false}, {2, 5, false}, {nan, 8, false},
      {2, nan, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CRealPoint(c.x, c.y).IsInRect(rect), c.inside) << "(" << c.x << ", " << c.y << ")";
}

// Being inside would need x to be at least inf and at most -inf, which even an infinite coordinate
// cannot meet.
TEST(RealPoint, NothingIsInTheEmptyRectangle) {
  for (double v : {0.0, 1e300, -1e300, inf, -inf})
    EXPECT_FALSE(CRealPoint(v, v).IsInRect(rcEmpty)) << v;
}

// OffsetBy adds to the point, but Move sets it to absolute coordinates, unlike CRealRect::Move,
// which shifts. Both return the point itself, so calls can be chained.
TEST(RealPoint, OffsetByAndMoveReturnThePoint) {
  CRealPoint p(1, 2);
  EXPECT_EQ(&p.OffsetBy(3, -5), &p);
  EXPECT_EQ(p.x, 4);
  EXPECT_EQ(p.y, -3);
  EXPECT_EQ(&p.Move(7, 8), &p);
  EXPECT_EQ(p.x, 7);
  EXPECT_EQ(p.y, 8);
}

// 0.0 equals -0.0 and NaN equals nothing; != must stay the exact opposite of == in these cases
// too.
TEST(RealPoint, EqualityIsFloatingPointEquality) {
  const struct {
    CRealPoint a, b;
    bool equal;
  } cases[] = {
      {{1, 2}, {1, 2}, true},     {{0.0, 0}, {-0.0, 0}, true}, {{1, 2}, {1, 3}, false},
      {{1, 2}, {0, 2}, false},    {{nan, 2}, {nan, 2}, false}, {{1, nan}, {1, nan}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << "(" << c.a.x << ", " << c.a.y << ") == (" << c.b.x << ", "
                                   << c.b.y << ")";
    EXPECT_EQ(c.a != c.b, !c.equal) << "(" << c.a.x << ", " << c.a.y << ") != (" << c.b.x << ", "
                                    << c.b.y << ")";
  }
}

TEST(RealPoint, NaNPointDiffersFromItself) {
  const CRealPoint p(nan, 1);
  EXPECT_FALSE(p == p);
  EXPECT_TRUE(p != p);
}

}  // namespace
