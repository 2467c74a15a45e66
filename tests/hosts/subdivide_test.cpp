/*
 * Checks how host paths are cut into shorter segments, by a length limit or by how closely the
 * bent pieces must follow an effect. The tests build small paths, pass them to SubdividePath or
 * SplitPath, and compare the command letters or element count before reading single elements,
 * because the indexing relies on that layout. The uniform tests work out expected pieces by hand,
 * while the adaptive ones bend the source and the split path with the same parameter string and
 * measure the gap with BendError. LongestPieceOf measures finished pieces independently, as a
 * cross-check on the lengths the splitter reports.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hosts/recording_host.h"
#include "hosts/subdivide.h"
#include "render/pathreader.h"
#include "tests/support/bend_error.h"
#include "tests/support/glyph_path.h"

namespace {

// Joins the command letters so that one string comparison checks the number, kind and order of
// elements; coordinates have to be compared separately.
std::string Letters(const std::vector<HOSTPATH>& path) {
  std::string s;
  for (const HOSTPATH& e : path) s += e.cmd;
  return s;
}

// Evaluates the cubic in Bernstein form: t = 0 gives exactly p[0] and t = 1 exactly p[3].
CPathPoint Bezier(const CPathPoint p[4], double t) {
  const double s = 1 - t;
  return {s * s * s * p[0].x + 3 * s * s * t * p[1].x + 3 * s * t * t * p[2].x + t * t * t * p[3].x,
          s * s * s * p[0].y + 3 * s * s * t * p[1].y + 3 * s * t * t * p[2].y + t * t * t * p[3].y};
}

TEST(SubdividePath, LinesSplitIntoEqualPiecesEndingExactlyOnTheirEnds) {
  struct CCase {
    // The piece count is the length over the limit, rounded up: 10 / 3 needs 4 pieces and 10 / 5
    // exactly 2. The row 0.3 / 0.1 guards the rounding: the line runs from 1 to 1.3, whose
    // difference in doubles is slightly above 0.3, so a bare ceiling of the quotient would give 4
    // instead of 3.
    double length, limit;
    size_t pieces;
  } cases[] = {{10, 3, 4}, {10, 5, 2}, {10, 10, 1}, {10, 20, 1}, {0.3, 0.1, 3}};
  for (const CCase& c : cases) {
    const std::vector<HOSTPATH> out =
        SubdividePath({MakeElement('m', 1, 2), MakeElement('l', 1 + c.length, 2)}, c.limit);
    SCOPED_TRACE("length " + std::to_string(c.length) + " limit " + std::to_string(c.limit));
    // One move plus one line per piece; the check is fatal because the loop below indexes up to
    // out[c.pieces].
    ASSERT_EQ(out.size(), c.pieces + 1);
    for (size_t k = 1; k <= c.pieces; ++k) {
      EXPECT_EQ(out[k].cmd, 'l');
      EXPECT_NEAR(out[k].x, 1 + c.length * double(k) / double(c.pieces), 1e-12) << "piece " << k;
      EXPECT_EQ(out[k].y, 2);
    }
    // Inner points may be off by a rounding, but the end is compared exactly, since the following
    // segment of a longer path starts from that very point.
    EXPECT_EQ(out.back().x, 1 + c.length) << "the last piece ends on the original point";
  }
}

TEST(SubdividePath, CurvesSplitIntoShortCurvesOnTheSameCurve) {
  // An arch whose control polygon is 40 + 60 + 40 = 140 long, far over the limit of 10, so it has
  // to be split.
  const CPathPoint p[4] = {{0, 0}, {0, 40}, {60, 40}, {60, 0}};
  const std::vector<HOSTPATH> out = SubdividePath(
      {MakeElement('m', 0, 0), MakeElement('1', 0, 40), MakeElement('2', 60, 40), MakeElement('c', 60, 0)}, 10);
  ASSERT_GT(out.size(), 4u);
  // After the move, the output must consist of whole triples of two control points and an end,
  // which the loop steps through.
  ASSERT_EQ((out.size() - 1) % 3, 0u);
  CPathPoint start{0, 0};
  for (size_t i = 1; i < out.size(); i += 3) {
    ASSERT_EQ(Letters({out[i], out[i + 1], out[i + 2]}), "12c");
    const CPathPoint q[4] = {start, {out[i].x, out[i].y}, {out[i + 1].x, out[i + 1].y}, {out[i + 2].x, out[i + 2].y}};
    // The limit applies to the control polygon, which is never shorter than its curve, so the
    // curve piece is within the limit too.
    const double polygon = std::hypot(q[1].x - q[0].x, q[1].y - q[0].y) +
                           std::hypot(q[2].x - q[1].x, q[2].y - q[1].y) +
                           std::hypot(q[3].x - q[2].x, q[3].y - q[2].y);
    EXPECT_LE(polygon, 10) << "piece ending at element " << i + 2;
    // Each piece's middle lies on the original curve.
    const CPathPoint mid = Bezier(q, 0.5);
    // Finds the distance to the nearest of 2001 samples of the original. The curve's speed is at
    // most 3 * 60 = 180 per unit of t, so samples lie at most 0.09 apart and a point truly on the
    // curve has one within 0.045, just under the 0.05 allowed.
    double best = 1e9;
    for (int k = 0; k <= 2000; ++k) {
      const CPathPoint o = Bezier(p, k / 2000.0);
      best = std::fmin(best, std::hypot(o.x - mid.x, o.y - mid.y));
    }
    EXPECT_LT(best, 0.05) << "piece ending at element " << i + 2 << " left the curve";
    // A piece does not store its own start; it begins at the end of the one before.
    start = q[3];
  }
  EXPECT_EQ(out.back().x, 60);
  EXPECT_EQ(out.back().y, 0);
}

TEST(SubdividePath, TheClosingEdgeIsSplitBeforeTheClose) {
  const std::vector<HOSTPATH> out = SubdividePath(
      {MakeElement('m', 0, 0), MakeElement('l', 4, 0), MakeElement('l', 4, 3), MakeElement('h', 0, 0)}, 2);
  EXPECT_EQ(Letters(out), "mlllllllh") << "4 = 2 + 2, 3 = 2 pieces, the way back 5 = 3 pieces";
  // Element 7 is the last of the three pieces of the way back (0 is the move, 1 to 4 the two
  // sides). It lands on the subpath's start, so the close that follows has no length left to draw.
  EXPECT_EQ(out[7].x, 0);
  EXPECT_EQ(out[7].y, 0);
}

TEST(SubdividePath, MovesUnknownLettersAndShortPathsPassUnchanged) {
  // The unknown 'x' must not move the pen. If it did, the closing edge would run from (90, 90) to
  // (5, 5), about 120 long, and the limit of 100 would split it into two lines instead of one.
  const std::vector<HOSTPATH> in = {MakeElement('m', 5, 5), MakeElement('l', 6, 5), MakeElement('x', 90, 90),
                                    MakeElement('h', 5, 5), MakeElement('m', 20, 30)};
  const std::vector<HOSTPATH> out = SubdividePath(in, 100);
  ASSERT_EQ(Letters(out), "mlxlhm") << "the closing edge, 1 long, becomes one line";
  EXPECT_EQ(out[1].x, 6);
  EXPECT_EQ(out[2].x, 90);
  EXPECT_EQ(out[5].y, 30);
}

TEST(SubdividePath, CurvesMissingAControlPointKeepTheOnesTheDistortionUses) {
  // A limit longer than every segment splits nothing, so the output is the
  // path with each curve's control points written out as the distortion
  // resolves them: the pen for a missing first one, the end for a missing
  // second one, the latest ones for a curve end without its own.
  struct CRow {
    const char* szCase;
    std::vector<HOSTPATH> in;
    std::vector<HOSTPATH> out;
  };
  // In the third row the second curve end takes over (1, 2) and (3, 4) as they stand, neither
  // mirrored nor shifted to the new pen position (5, 6).
  const CRow aRows[] = {
      {"no second control point",
       {MakeElement('m', 0, 0), MakeElement('1', 10, 10), MakeElement('c', 20, 0)},
       {MakeElement('m', 0, 0), MakeElement('1', 10, 10), MakeElement('2', 20, 0), MakeElement('c', 20, 0)}},
      {"no first control point",
       {MakeElement('m', 0, 0), MakeElement('2', 10, 10), MakeElement('c', 20, 0)},
       {MakeElement('m', 0, 0), MakeElement('1', 0, 0), MakeElement('2', 10, 10), MakeElement('c', 20, 0)}},
      {"a curve end reusing the curve before",
       {MakeElement('m', 0, 0), MakeElement('1', 1, 2), MakeElement('2', 3, 4), MakeElement('c', 5, 6),
        MakeElement('c', 7, 8)},
       {MakeElement('m', 0, 0), MakeElement('1', 1, 2), MakeElement('2', 3, 4), MakeElement('c', 5, 6),
        MakeElement('1', 1, 2), MakeElement('2', 3, 4), MakeElement('c', 7, 8)}},
      {"a line before any move starts where it ends",
       {MakeElement('l', 30, 40), MakeElement('1', 10, 10), MakeElement('c', 20, 0)},
       {MakeElement('l', 30, 40), MakeElement('1', 10, 10), MakeElement('2', 20, 0), MakeElement('c', 20, 0)}},
  };
  for (const CRow& row : aRows) {
    const std::vector<HOSTPATH> out = SubdividePath(row.in, 1000);
    // Equal letters also mean equal lengths, so indexing row.out by out's size stays in range.
    ASSERT_EQ(Letters(out), Letters(row.out)) << row.szCase;
    for (size_t i = 0; i < out.size(); ++i) {
      EXPECT_EQ(out[i].x, row.out[i].x) << row.szCase << ", element " << i;
      EXPECT_EQ(out[i].y, row.out[i].y) << row.szCase << ", element " << i;
    }
  }
}

TEST(SubdividePath, TinyLimitsStopAtTheMostPiecesPerSegment) {
  // At a limit of 1e-3 the line alone would need 1e9 pieces, and the curve, with a polygon 3e6
  // long, 3e9.
  const std::vector<HOSTPATH> out =
      SubdividePath({MakeElement('m', 0, 0), MakeElement('l', 1e6, 0), MakeElement('1', 1e6, 1e6),
                     MakeElement('2', 0, 1e6), MakeElement('c', 0, 0)},
                    1e-3);
  // The move, one element for each piece of the line and three for each piece of the curve, both
  // segments being held to the cap.
  EXPECT_EQ(out.size(), size_t(1 + nMaxPiecesPerSegment + 3 * nMaxPiecesPerSegment));
}

// The longest piece of a subdivided path, each line by its length and each
// curve by its control polygon, read from the pieces themselves.
double LongestPieceOf(const std::vector<HOSTPATH>& path) {
  double longest = 0;
  ReadPath(path.data(), int(path.size()), [&](const CPathSegment& s) {
    const auto d = [](CPathPoint a, CPathPoint b) { return std::hypot(b.x - a.x, b.y - a.y); };
    // A close counts as the line from the pen back to the subpath's start. In a split path that
    // edge has already been drawn in pieces, so it adds nothing there.
    if (s.kind == EPathSegment::Line || s.kind == EPathSegment::Close) longest = std::fmax(longest, d(s.from, s.to));
    if (s.kind == EPathSegment::Curve) longest = std::fmax(longest, d(s.from, s.c1) + d(s.c1, s.c2) + d(s.c2, s.to));
    return true;
  });
  return longest;
}

// Only a segment that needed more pieces than one may have makes pieces
// longer than asked; a length a rounding error above a whole number of
// pieces is none of them.
TEST(SubdividePath, TheLongestPieceIsToldOnlyPastTheMostPieces) {
  // Measured with hypot from the edge's own coordinates, so that side / 10 asks for ten pieces up
  // to rounding, whichever side of ten the quotient falls on.
  const double side = std::hypot(40 * std::cos(0.5), 40 * std::sin(0.5));
  struct CCase {
    const char* szCase;
    std::vector<HOSTPATH> path;
    double limit;
    bool bCapped;
  } cases[] = {
      {"a line in three pieces", {MakeElement('m', 0, 0), MakeElement('l', 10, 0)}, 4, false},
      {"a turned edge a rounding past ten pieces",
       {MakeElement('m', 0, 0), MakeElement('l', 40 * std::cos(0.5), 40 * std::sin(0.5))}, side / 10, false},
      {"a closing edge longer than the line",
       {MakeElement('m', 0, 0), MakeElement('l', 3, 0), MakeElement('l', 3, 8), MakeElement('h', 0, 0)}, 10, false},
      {"a line past the most pieces", {MakeElement('m', 0, 0), MakeElement('l', 1e6, 0)}, 1e-3, true},
      {"a curve within the limit",
       {MakeElement('m', 0, 0), MakeElement('1', 0, 50), MakeElement('2', 50, 50), MakeElement('c', 50, 0)}, 5, false},
      {"a curve past the most pieces",
       {MakeElement('m', 0, 0), MakeElement('1', 0, 1e6), MakeElement('2', 1e6, 1e6), MakeElement('c', 1e6, 0)},
       1e-3, true},
      {"no segments", {MakeElement('m', 5, 5)}, 1, false},
  };
  for (const CCase& c : cases) {
    const double longest = LongestSubdividedPiece(c.path, c.limit);
    // Zero means that no segment hit the cap. Otherwise the reported length must equal, to the
    // last bit, the longest piece measured on the split path.
    EXPECT_EQ(longest, c.bCapped ? LongestPieceOf(SubdividePath(c.path, c.limit)) : 0)
        << c.szCase << ": longest piece " << longest << ", limit " << c.limit;
    // In uniform mode dCapped carries this same length; in adaptive mode it is compared with the
    // flatness instead.
    EXPECT_EQ(SplitPath(c.path, {ESubdivision::uniform, c.limit}, "").dCapped, longest) << c.szCase;
  }
}

// A rectangle, a turned one and a row of round glyphs, as a host's outlines
// come: every effect bends the rectangle's edges, or the turned one's.
std::vector<HOSTPATH> Outlines() {
  // A 40 by 12 rectangle, then a diamond inside it with corners at (20, -1), (39, -6), (20, -11)
  // and (1, -6), whose edges all slant.
  std::vector<HOSTPATH> path = {MakeElement('m', 0, 0),   MakeElement('l', 40, 0),  MakeElement('l', 40, -12),
                                MakeElement('l', 0, -12), MakeElement('h', 0, 0),   MakeElement('m', 20, -1),
                                MakeElement('l', 39, -6), MakeElement('l', 20, -11), MakeElement('l', 1, -6),
                                MakeElement('h', 20, -1)};
  for (const HOSTPATH& e : GlyphPath(4 * nGlyphElements)) path.push_back(e);
  return path;
}

TEST(FollowingTheBend, KeepsWithinTheFlatnessOfEveryBendingEffect) {
  const std::vector<HOSTPATH> path = Outlines();
  for (const char* szParams : {"300 110;;();ChevronUp;0.5 0.3", "300 110;;();CascadeUp;0.2 1",
                               "300 110;;();TriangleDown;0.3 0.6", "300 110;;();Stop;0.3 0.2",
                               "300 110;;();FadeUp;0.3", "300 110;;();FadeLeft;0.4"})
    for (const double flatness : {0.25, 1.0}) {
      const CSplitPath split = SplitPath(path, {ESubdivision::adaptive, flatness}, szParams);
      SCOPED_TRACE(std::string(szParams) + " within " + std::to_string(flatness));
      ASSERT_FALSE(split.bTooMany);
      EXPECT_EQ(split.dCapped, 0);
      // Keeps the next check from passing for nothing: without a split the error must exceed the
      // flatness, so it is the splitting that brings it down.
      EXPECT_GT(BendError(path, path, szParams), flatness) << "the unsplit path already keeps within it";
      EXPECT_LE(BendError(path, split.path, szParams), flatness);
      EXPECT_EQ(split.path.back().cmd, path.back().cmd);
    }
}

TEST(FollowingTheBend, SplitsNothingThatTheBendKeepsStraight) {
  const std::vector<HOSTPATH> path = Outlines();
  for (const char* szParams : {"300 110;;();SlantUp;0.5", "300 110;;();;", "300 110;;();Stop;1 0.2",
                               "300 110;(1 0 0;);SlantUp;0.5"}) {
    const CSplitPath split = SplitPath(path, {ESubdivision::adaptive, 0.25}, szParams);
    ASSERT_EQ(Letters(split.path), Letters(path)) << szParams;
    for (size_t i = 0; i < path.size(); ++i) {
      // Compared exactly, because a segment that needs no split should come through with its own
      // coordinates, not with recomputed ones.
      EXPECT_EQ(split.path[i].x, path[i].x) << szParams << ", element " << i;
      EXPECT_EQ(split.path[i].y, path[i].y) << szParams << ", element " << i;
    }
  }
}

TEST(FollowingTheBend, TakesFewerPiecesThanAUniformSplitAsClose) {
  const std::vector<HOSTPATH> path = Outlines();
  const char* const szParams = "300 110;;();ChevronUp;0.5 0.3";
  const CSplitPath split = SplitPath(path, {ESubdivision::adaptive, 0.25}, szParams);
  // The error actually reached, not the 0.25 allowed, is the mark the uniform split has to meet,
  // so the piece counts are compared at equal closeness.
  const double error = BendError(path, split.path, szParams);
  // The longest uniform pieces that come as close, a fifth at a time.
  double length = 8;
  while (BendError(path, SubdividePath(path, length), szParams) > error) length *= 0.8;
  EXPECT_LT(SegmentCount(split.path), SegmentCount(SubdividePath(path, length)))
      << "uniform pieces " << length << " long come within " << error;
}

TEST(FollowingTheBend, StopsAtTheMostPiecesAndSaysHowFarTheyStray) {
  // A slanted edge and a vertical one. The box of 1e6 by 1e6 magnifies the small shape enormously,
  // so a flatness of 1e-3 asks for more pieces than a segment may have.
  const std::vector<HOSTPATH> edge = {MakeElement('m', 0, 10), MakeElement('l', 100, 0), MakeElement('l', 100, 10)};
  const char* const szParams = "1e6 1e6;;();CascadeUp;0.01 1";
  const CSplitPath capped = SplitPath(edge, {ESubdivision::adaptive, 1e-3}, szParams);
  EXPECT_GT(capped.dCapped, 1e-3);
  EXPECT_EQ(SegmentCount(capped.path), nMaxPiecesPerSegment + 1) << "the slanted edge at the most, the side one piece";

  // The last argument limits the elements of the whole output, apart from the cap per segment.
  // With 100 the split gives up and says so in bTooMany; with 10000 the same path fits, even
  // though its slanted edge is capped.
  const CSplitPath bounded = SplitPath(edge, {ESubdivision::adaptive, 1e-3}, szParams, 100);
  EXPECT_TRUE(bounded.bTooMany);
  EXPECT_LE(bounded.path.size(), 100u);
  EXPECT_FALSE(SplitPath(edge, {ESubdivision::adaptive, 1e-3}, szParams, 10000).bTooMany);
}

}  // namespace
