/*
 * Checks ClipToBox by comparing winding numbers at a grid of points inside the box before and
 * after the cut: equal winding there means an equal fill, whatever the cut does to the path
 * outside. Polygon builds the inputs, Winding judges both paths alike, and LiesWithin confirms
 * that the result stays in the box. Curves have a test of their own that looks at the elements and
 * their number, because Winding passes over curve letters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hosts/host_record.h"
#include "hosts/page_clip.h"

namespace {

// The winding number of a path of moves, lines and closes about a point.
int Winding(const std::vector<HOSTPATH>& path, double px, double py) {
  // The pen and the subpath's start both begin at the origin, so the edge that the first move
  // draws has no length and counts for nothing.
  int winding = 0;
  double sx = 0, sy = 0, x = 0, y = 0;
  auto edge = [&](double x2, double y2) {
    // An end exactly at py counts as below it. A corner on the scan line is thus counted once, not
    // twice, and a level edge not at all.
    if ((y <= py) != (y2 <= py)) {
      // Extended precision, for ends a thousand million million units away.
      using real = long double;
      const real cross = (real(x2) - x) * (real(py) - y) - (real(px) - x) * (real(y2) - y);
      // The cross product is positive when the point lies left of the edge, so only edges to the
      // right of the point count: upward ones add one, downward ones take one away.
      if (y2 > y && cross > 0) ++winding;
      if (y2 <= y && cross < 0) --winding;
    }
    x = x2, y = y2;
  };
  for (const HOSTPATH& e : path) {
    if (e.cmd == 'm') {
      // A subpath left open is closed before the next one starts, as a fill would close it. The
      // call must come before sx and sy take the new start.
      edge(sx, sy);
      sx = x = e.x, sy = y = e.y;
    } else if (e.cmd == 'l') {
      edge(e.x, e.y);
    } else if (e.cmd == 'h') {
      edge(sx, sy);
    }
  }
  edge(sx, sy);
  return winding;
}

std::vector<HOSTPATH> Polygon(const std::vector<std::pair<double, double>>& points) {
  std::vector<HOSTPATH> path{MakeElement('m', points[0].first, points[0].second)};
  for (size_t i = 1; i < points.size(); ++i) path.push_back(MakeElement('l', points[i].first, points[i].second));
  path.push_back(MakeElement('h', points[0].first, points[0].second));
  return path;
}

// Inside the box the cut path winds about every point as the path does, for
// shapes that cross the box, surround it, miss it, wind twice or turn
// inside out.
TEST(PageClip, InsideTheBoxTheCutPathWindsAsThePathDoes) {
  const CRealRect box(0, 60, 100, 0);
  const struct {
    const char* name;
    std::vector<HOSTPATH> path;
  } cases[] = {
      {"a diagonal cut through", Polygon({{-1e15, -1e15}, {1e15, 1e15}, {1e15, -1e15}})},
      {"a triangle around the box", Polygon({{-1e15, -1e15}, {1e15, -1e15}, {0, 1e15}})},
      {"a far-off square", Polygon({{1e12, 1e12}, {2e12, 1e12}, {2e12, 2e12}, {1e12, 2e12}})},
      {"a star winding twice", Polygon({{50, 1e9}, {1e9, -1e9}, {-1e9, 3e8}, {1e9, 3e8}, {-1e9, -1e9}})},
      {"a band crossing twice", Polygon({{-500, 10}, {500, 20}, {500, 40}, {-500, 50}, {-500, 45}, {400, 35},
                                         {400, 25}, {-500, 15}})},
      {"a hole turned the other way",
       [] {
         // The outer square runs anticlockwise and the hole clockwise, so the winding is 0 in the
         // box for x from 20 to 80 above y = 20, and 1 elsewhere in it.
         std::vector<HOSTPATH> p = Polygon({{-1e6, -1e6}, {1e6, -1e6}, {1e6, 1e6}, {-1e6, 1e6}});
         const std::vector<HOSTPATH> hole = Polygon({{20, 20}, {20, 1e7}, {80, 1e7}, {80, 20}});
         p.insert(p.end(), hole.begin(), hole.end());
         return p;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<HOSTPATH> cut = ClipToBox(c.path, box);
    EXPECT_TRUE(LiesWithin(cut, box));
    int mismatches = 0;
    // The odd offsets keep the samples off the edges: x - y is 0.08 less than a multiple of 1.5,
    // so no sample falls on the diagonal y = x.
    for (double y = 0.37; y < 60; y += 1.5)
      for (double x = 0.29; x < 100; x += 1.5) mismatches += Winding(cut, x, y) != Winding(c.path, x, y);
    EXPECT_EQ(mismatches, 0) << "points inside the box whose winding number changed";
  }
}

TEST(PageClip, CurvesAreHalvedOnlyWhereTheyStraddleAnEdge) {
  const CRealRect box(0, 60, 100, 0);
  const std::vector<HOSTPATH> inside = {MakeElement('m', 10, 10), MakeElement('1', 30, 50), MakeElement('2', 60, 50),
                                        MakeElement('c', 90, 10), MakeElement('h', 10, 10)};
  EXPECT_TRUE(LiesWithin(inside, box));
  // The move and the curve come back as they are; the close may draw its
  // closing line out.
  const std::vector<HOSTPATH> kept = ClipToBox(inside, box);
  ASSERT_GE(kept.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kept[i].cmd, inside[i].cmd);
    EXPECT_EQ(kept[i].x, inside[i].x);
    EXPECT_EQ(kept[i].y, inside[i].y);
  }
  // Both ends lie in the box while the control points pull the curve far out of it. Halving 1e15
  // down to about one unit takes some 50 steps.
  std::vector<HOSTPATH> far = {MakeElement('m', 10, 10), MakeElement('1', 1e15, 1e15), MakeElement('2', -1e15, 1e15),
                               MakeElement('c', 90, 10), MakeElement('h', 10, 10)};
  const std::vector<HOSTPATH> cut = ClipToBox(far, box);
  EXPECT_TRUE(LiesWithin(cut, box));
  EXPECT_LT(cut.size(), 3000u) << "the halving stops at small pieces";
  EXPECT_EQ(cut.front().cmd, 'm');
  EXPECT_EQ(cut.back().cmd, 'h');
}

}  // namespace
