/*
 * Tests how coloured rectangles, painted one after another, are recognised as one gradient sweep.
 * Band builds strips and adds them to a CStripRun, which is then asked for its axis, direction and
 * stops, joined to a following run or trimmed to a box. ColourAt evaluates the stops as a linear
 * gradient, so that Difference can hold the result against the strips that were put in. The last
 * test covers the step before that, where AsStrip decides whether a path is a strip.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hosts/host_record.h"
#include "hosts/strip_run.h"

namespace {

// The colour that a linear gradient through the stops shows at a position,
// with the end colours carried on past the ends.
CGradientStop ColourAt(const std::vector<CGradientStop>& stops, double at, int nDirection) {
  // Multiplying by the direction makes the positions ascend either way: stops running from 220
  // down to 20 become -220 up to -20, and the same comparisons serve both. The list must not be
  // empty, as front() is read at once.
  auto along = [&](const CGradientStop& s) { return s.at * nDirection; };
  const double t = at * nDirection;
  if (t <= along(stops.front())) return stops.front();
  for (size_t i = 1; i < stops.size(); ++i)
    if (t < along(stops[i])) {
      const CGradientStop &a = stops[i - 1], &b = stops[i];
      // The divisor is above zero, because t is at or past a and strictly before b. Where two
      // stops share a position, as at a hard edge, the later one's colour holds from that position
      // on.
      const double f = (t - along(a)) / (along(b) - along(a));
      return {at, a.red + f * (b.red - a.red), a.green + f * (b.green - a.green), a.blue + f * (b.blue - a.blue)};
    }
  return stops.back();
}

// The largest difference in any one channel, so that a single tolerance in 255ths bounds all
// three.
double Difference(const CGradientStop& a, const CStrip& b) {
  return std::fmax(std::fabs(a.red - b.red), std::fmax(std::fabs(a.green - b.green), std::fabs(a.blue - b.blue)));
}

// The strips of one band as the command paints them: count strips of width
// step from start, colours from 'from' towards 'to'.
CStripRun Band(bool bAlongX, double start, double step, int count, CStrip from, CStrip to) {
  CStripRun run;
  for (int k = 0; k < count; ++k) {
    // The colour is that of the strip's beginning, so 'to' itself is never reached: three strips
    // from black to white are 0, 1/3 and 2/3. With a negative step b lies below a, which is why
    // the edges are sorted below.
    const double t = double(k) / count, a = start + k * step, b = a + step;
    CStrip s = bAlongX ? CStrip{std::fmin(a, b), 0, std::fmax(a, b), 50, 0, 0, 0}
                       : CStrip{0, std::fmin(a, b), 50, std::fmax(a, b), 0, 0, 0};
    s.red = from.red + t * (to.red - from.red);
    s.green = from.green + t * (to.green - from.green);
    s.blue = from.blue + t * (to.blue - from.blue);
    run.Add(s);
  }
  return run;
}

TEST(StripRun, BandsOfEveryKindAreSweepsWhoseGradientShowsEachStripsColour) {
  // Only the colours of these matter, since Band works out the edges itself.
  const CStrip red{0, 0, 0, 0, 1, 0, 0}, blue{0, 0, 0, 0, 0, 0, 1}, black{}, white{0, 0, 0, 0, 1, 1, 1};
  const struct {
    const char* name;
    bool bAlongX;
    double start, step;
    int count;
    CStrip from, to;
    // The rows with hard edges allow two stops a strip: 6 for 3 strips and 80 for 40. The long
    // smooth bands must do with 4 in all.
    size_t maxStops;
  } cases[] = {
      {"horizontal band, red to blue", true, 20, 1, 360, red, blue, 4},
      {"vertical band from the top down", false, 220, -1, 200, red, blue, 4},
      {"one colour", true, 0, 1, 50, red, red, 3},
      {"steps of a third: hard edges", true, 0, 1, 3, black, white, 6},
      {"widened strips", true, 0, 7.5, 40, black, white, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CStripRun run = Band(c.bAlongX, c.start, c.step, c.count, c.from, c.to);
    EXPECT_EQ(run.Sweep(), c.bAlongX ? CStripRun::ESweep::alongX : CStripRun::ESweep::alongY);
    EXPECT_EQ(run.Direction(), c.step > 0 ? 1 : -1);
    const std::vector<CGradientStop> stops = run.GradientStops();
    EXPECT_LE(stops.size(), c.maxStops) << "stops on a straight line are left out";
    // Each strip's colour at its centre, and within a level all across it.
    for (size_t k = 0; k < run.Strips().size(); ++k) {
      const CStrip& s = run.Strips()[k];
      const double a = c.bAlongX ? s.left : s.bottom, b = c.bAlongX ? s.right : s.top;
      EXPECT_LT(Difference(ColourAt(stops, (a + b) / 2, run.Direction()), s), 0.5 / 255) << "strip " << k;
      // Near a strip's edges a straight ramp is off by 0.45 of a step. With 200 strips that is
      // 0.00225, under the limit of about 0.004, but with 40 strips it is 0.011, so those need
      // stops that keep each strip flat.
      for (double f : {0.05, 0.95})
        EXPECT_LT(Difference(ColourAt(stops, a + f * (b - a), run.Direction()), s), 1.01 / 255)
            << "strip " << k << " at " << f;
    }
  }
}

TEST(StripRun, StripsThatDoNotFollowOneAnotherMakeNoSweep) {
  // The last two rows take three strips, because the first two are needed to settle the axis and
  // direction that the third one breaks.
  const struct {
    const char* name;
    std::vector<CStrip> strips;
  } cases[] = {
      {"a gap", {{0, 0, 1, 10, 0, 0, 0}, {2, 0, 3, 10, 0, 0, 0}}},
      {"an overlap", {{0, 0, 2, 10, 0, 0, 0}, {1, 0, 3, 10, 0, 0, 0}}},
      {"other rows", {{0, 0, 1, 10, 0, 0, 0}, {1, 0, 2, 11, 0, 0, 0}}},
      {"a turn back", {{0, 0, 1, 10, 0, 0, 0}, {1, 0, 2, 10, 0, 0, 0}, {0, 0, 1, 10, 0, 0, 0}}},
      {"a change of axis", {{0, 0, 1, 10, 0, 0, 0}, {1, 0, 2, 10, 0, 0, 0}, {1, 10, 2, 11, 0, 0, 0}}},
  };
  for (const auto& c : cases) {
    CStripRun run;
    // Within one run even an overlap ends the sweep. Only the joining of two runs, tested further
    // down, allows for one.
    for (const CStrip& s : c.strips) run.Add(s);
    EXPECT_EQ(run.Sweep(), CStripRun::ESweep::none) << c.name;
    EXPECT_TRUE(run.GradientStops().empty()) << c.name;
  }
}

// A band of a gradient begins where the one before it ends, and the last
// strip of that one may reach past it by part of a unit: the next band
// paints over that part, so joining them trims it away.
TEST(StripRun, TheNextBandCarriesASweepOnFromWithinItsLastStrip) {
  const CStrip red{0, 0, 0, 0, 1, 0, 0}, blue{0, 0, 0, 0, 0, 0, 1};
  const struct {
    const char* szCase;
    CStripRun first, next;
    // The first band's last strip runs from 2 to 3 in the left-to-right rows. The next band may
    // start after 2 and up to 3 itself, so 2.5 and 3 carry on while 2 and 3.5 do not.
    bool bCarriesOn;
    double lastStripEnd;  // of the first band's strips, once joined
  } cases[] = {
      {"inside the last strip", Band(true, 0, 1, 3, red, blue), Band(true, 2.5, 1, 2, blue, red), true, 2.5},
      {"at its end", Band(true, 0, 1, 3, red, blue), Band(true, 3, 1, 2, blue, red), true, 3},
      {"right to left", Band(true, 10, -1, 3, red, blue), Band(true, 7.25, -1, 2, blue, red), true, 7.25},
      {"downwards", Band(false, 10, -1, 3, red, blue), Band(false, 7.5, -1, 2, blue, red), true, 7.5},
      {"upwards", Band(false, 0, 1, 3, red, blue), Band(false, 2.75, 1, 2, blue, red), true, 2.75},
      {"past a gap", Band(true, 0, 1, 3, red, blue), Band(true, 3.5, 1, 2, blue, red), false, 0},
      {"over the last strip's start", Band(true, 0, 1, 3, red, blue), Band(true, 2, 1, 2, blue, red), false, 0},
      {"turning back", Band(true, 0, 1, 3, red, blue), Band(true, 2.5, -1, 2, blue, red), false, 0},
      {"along the other axis", Band(true, 0, 1, 3, red, blue), Band(false, 2.5, 1, 2, blue, red), false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.szCase);
    ASSERT_EQ(c.first.ContinuedBy(c.next), c.bCarriesOn);
    if (!c.bCarriesOn) continue;
    // Extend changes the run it is called on, so it works on a copy, and only after ContinuedBy
    // has agreed.
    CStripRun joined = c.first;
    joined.Extend(c.next);
    ASSERT_EQ(joined.Sweep(), c.first.Sweep()) << "the joined bands are one sweep";
    ASSERT_EQ(joined.Direction(), c.first.Direction());
    ASSERT_EQ(joined.Strips().size(), 5u);
    const CStrip& cut = joined.Strips()[2];
    const bool bAlongX = joined.Sweep() == CStripRun::ESweep::alongX;
    // The trimmed edge is the one the sweep moves towards. From right to left the last strip runs
    // from 8 down to 7, and a next band starting at 7.25 moves its left edge to 7.25.
    const double end = bAlongX ? (joined.Direction() > 0 ? cut.right : cut.left)
                               : (joined.Direction() > 0 ? cut.top : cut.bottom);
    EXPECT_EQ(end, c.lastStripEnd) << "where the first band's last strip ends";
    // The next band starts in pure blue, while the first band's last strip still has a third of
    // red, so this tells the two apart.
    EXPECT_EQ(joined.Strips()[3].red, 0) << "the next band's strips follow";
  }
}

TEST(StripRun, WithinTrimsToTheBoxAndKeepsTheSweep) {
  // The strips are 1e13 wide and the one at index 100 starts exactly at 0. The strip before it
  // only touches the box at its edge and must be dropped.
  const CStripRun run = Band(true, -1e15, 1e13, 200, CStrip{}, CStrip{0, 0, 0, 0, 1, 1, 1});
  const CStripRun cut = run.Within(CStrip{0, 10, 400, 20, 0, 0, 0});
  ASSERT_EQ(cut.Strips().size(), 1u) << "only the strip over the box is left";
  const CStrip b = cut.Bounds();
  EXPECT_EQ(b.left, 0);
  EXPECT_EQ(b.right, 400);
  EXPECT_EQ(b.bottom, 10);
  EXPECT_EQ(b.top, 20);
  // A lone strip has no neighbour to show an axis, so the axis has to come from the whole run.
  EXPECT_EQ(cut.Sweep(), CStripRun::ESweep::alongX);
}

TEST(StripRun, OnlyClosedAxisAlignedRectanglesAreStrips) {
  auto path = [](std::string letters, std::vector<std::pair<double, double>> points) {
    std::vector<HOSTPATH> p;
    for (size_t i = 0; i < letters.size(); ++i) p.push_back(MakeElement(letters[i], points[i].first, points[i].second));
    return p;
  };
  const struct {
    const char* name;
    std::vector<HOSTPATH> path;
    // A path without a close or a line back to its start is accepted too, as long as its corners
    // make the rectangle.
    bool bStrip;
  } cases[] = {
      {"as the command draws one", path("mllllh", {{1, 4}, {1, 2}, {3, 2}, {3, 4}, {1, 4}, {1, 4}}), true},
      {"three lines", path("mlll", {{1, 4}, {3, 4}, {3, 2}, {1, 2}}), true},
      {"a slanted edge", path("mllllh", {{1, 4}, {1, 2}, {3, 2}, {3.5, 4}, {1, 4}, {1, 4}}), false},
      {"a curve", path("m12clh", {{1, 4}, {1, 3}, {1, 2}, {3, 2}, {1, 4}, {1, 4}}), false},
      {"two rectangles", path("mllllhmllll", {{1, 4}, {1, 2}, {3, 2}, {3, 4}, {1, 4}, {1, 4}, {5, 4}, {5, 2}, {7, 2}, {7, 4}, {5, 4}}), false},
      {"an infinite corner", path("mllllh", {{1, 4}, {1, 2}, {HUGE_VAL, 2}, {HUGE_VAL, 4}, {1, 4}, {1, 4}}), false},
  };
  for (const auto& c : cases) {
    CStrip s;
    EXPECT_EQ(AsStrip(c.path, s), c.bStrip) << c.name;
    if (c.bStrip) {
      // Both accepted paths start at the corner (1, 4) but go round in opposite ways, so one set
      // of edges serves for both.
      EXPECT_EQ(s.left, 1) << c.name;
      EXPECT_EQ(s.right, 3) << c.name;
      EXPECT_EQ(s.bottom, 2) << c.name;
      EXPECT_EQ(s.top, 4) << c.name;
    }
  }
}

}  // namespace
