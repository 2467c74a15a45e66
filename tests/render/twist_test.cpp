/*
 * Feeds made-up paths through TwistPath and GetRect and compares what comes out, mostly the
 * drawing calls logged as text by a recording host, with expected values. A test sets a path and a
 * current point on the host, hands TwistPath an effect, then checks the log and often the effect's
 * base rectangle or its count of calls. The numbers follow one rule: the left and top of the
 * path's bounds are moved onto the current point, and the effect maps the shifted points. GetRect
 * reads the current point from dXcur and dYcur, so tests that call it directly set both when the
 * result depends on them.
 */
#include "render/twist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "effects/effect.h"
#include "effects/factory.h"
#include "tests/support/host_fixture.h"

namespace {

// Maps every point so that a swapped or unshifted argument shows, and counts
// how often it is asked.
class CProbeEffect : public CEffect {
public:
  bool ReadFrom(char*) override { return true; }
  // The paths given to this effect are small, so the added 1000 marks an x that went through it:
  // 100 comes out as 1100.
  double GetX(double x, double) override {
    ++m_nCalls;
    return x + 1000;
  }
  // Uses both arguments so that their order shows: (100, 195) gives 95, while swapped arguments
  // would give -95 and an x already mapped to 1100 would give -905.
  double GetY(double x, double y) override {
    ++m_nCalls;
    return y - x;
  }
  // Shared by GetX and GetY, so an element mapped once adds 2.
  int m_nCalls = 0;
};

// Compares exactly, without a tolerance, because the expected coordinates are small whole numbers
// that a double holds without rounding. Y grows upwards, so top is the larger value:
// CRealRect(100, 200, 110, 195) reaches from y 195 up to 200.
void ExpectRect(const CRealRect& actual, const CRealRect& expected) {
  EXPECT_EQ(actual.left, expected.left);
  EXPECT_EQ(actual.top, expected.top);
  EXPECT_EQ(actual.right, expected.right);
  EXPECT_EQ(actual.bottom, expected.bottom);
}

// The calls after the path was read and emptied.
std::vector<std::string> Emitted(const CRecordingHost& host) {
  std::vector<std::string> texts = host.CallTexts();
  const std::vector<std::string> aRead = {"PathLength()", "CurrentPoint()", "GetPath()",
                                          "NewPath()"};
  // The size is tested first, so that std::equal does not run past the end of a short log.
  EXPECT_TRUE(texts.size() >= aRead.size() &&
              std::equal(aRead.begin(), aRead.end(), texts.begin()))
      << "the path is not read and emptied first";
  // A failed EXPECT does not leave the function, so the log may hold fewer than four calls here;
  // the minimum keeps the erase inside it.
  texts.erase(texts.begin(), texts.begin() + std::min(texts.size(), aRead.size()));
  return texts;
}

// The caller owns the effect: the raw pointer from the factory goes straight into a unique_ptr.
std::unique_ptr<CEffect> MakeEffect(const char* name, const char* token) {
  std::unique_ptr<CEffect> effect(CEffectFactory().GetEffect(name));
  effect->SetSize(200, 80);
  // ReadFrom takes a writable char pointer, so it gets a copy of the token and not the literal.
  std::string text(token);
  EXPECT_TRUE(effect->ReadFrom(&text[0])) << name << " refused \"" << token << "\"";
  return effect;
}

}  // namespace

using TwistPathTest = HostTest;

// The bounds are left 0, top 5, right 10, bottom 0, so the offset is (100 - 0, 200 - 5) = (100,
// 195) and (10, 5) lands on (110, 200). The log is compared whole, which also fixes the order of
// the reading calls: NewPath empties the host's path, so it has to come after GetPath has copied
// it.
TEST_F(TwistPathTest, FitsTheBoundsTopLeftToTheCurrentPoint) {
  host.SetPath({MakeElement('m', 0, 0), MakeElement('l', 10, 0), MakeElement('l', 10, 5),
                MakeElement('h')});
  host.SetCurrentPoint(100, 200);
  CDefaultEffect effect;
  TwistPath(pHOST, effect);
  EXPECT_EQ(host.CallTexts(),
            (std::vector<std::string>{"PathLength()", "CurrentPoint()", "GetPath()", "NewPath()",
                                      "MoveTo(100, 195)", "LineTo(110, 195)", "LineTo(110, 200)",
                                      "ClosePath()"}));
  // The effect is given the bounds after the shift, in the same coordinates as the points it maps.
  ExpectRect(effect.m_rcBase, CRealRect(100, 200, 110, 195));
  EXPECT_EQ(dXcur, 100);
  EXPECT_EQ(dYcur, 200);
}

// Left 5 and top 10 already equal the current point, so the offset is (0, 0).
TEST_F(TwistPathTest, PathAlreadyInPlaceComesBackUnchanged) {
  host.SetPath({MakeElement('m', 5, 0), MakeElement('l', 15, 10), MakeElement('l', 5, 10)});
  host.SetCurrentPoint(5, 10);
  CDefaultEffect effect;
  TwistPath(pHOST, effect);
  EXPECT_EQ(Emitted(host),
            (std::vector<std::string>{"MoveTo(5, 0)", "LineTo(15, 10)", "LineTo(5, 10)"}));
}

TEST_F(TwistPathTest, EffectGetsTheShiftedPointForBothCoordinates) {
  host.SetPath({MakeElement('m', 0, 0), MakeElement('l', 10, 5), MakeElement('h', 7, 7)});
  host.SetCurrentPoint(100, 200);
  CProbeEffect effect;
  TwistPath(pHOST, effect);
  // Offset (100, 195): (0, 0) becomes (100, 195) and maps to (1100, 95).
  EXPECT_EQ(Emitted(host),
            (std::vector<std::string>{"MoveTo(1100, 95)", "LineTo(1110, 90)", "ClosePath()"}));
  // Three elements with one GetX and one GetY call each. The close's own point (7, 7) is mapped,
  // though ClosePath carries no coordinates.
  EXPECT_EQ(effect.m_nCalls, 6) << "every element is mapped, the close included";
}

// The move is left out of the bounds but still shifted and emitted: the offset (100, 195) takes it
// to (200, 395). Had it counted, the top would be 200 and the offset (100, 0).
TEST_F(TwistPathTest, MoveToTheCurrentPointLeavesTheBoundsAlone) {
  // The move at the current point (100, 200) does not count, so the bounds
  // are those of the lines alone.
  host.SetPath({MakeElement('m', 100, 200), MakeElement('l', 0, 0), MakeElement('l', 10, 5)});
  host.SetCurrentPoint(100, 200);
  CDefaultEffect effect;
  TwistPath(pHOST, effect);
  ExpectRect(effect.m_rcBase, CRealRect(100, 200, 110, 195));
  EXPECT_EQ(Emitted(host), (std::vector<std::string>{"MoveTo(200, 395)", "LineTo(100, 195)",
                                                     "LineTo(110, 200)"}));
}

// The '1' and '2' elements emit nothing themselves; their mapped points are held until the 'c'
// arrives. (1, 4) shifts to (21, 30) and maps to (1021, 9). The curve's end does not count towards
// the bounds, so right is 3 and not 5.
TEST_F(TwistPathTest, CurveEmitsOneCallWithControlPointsInOrder) {
  host.SetPath({MakeElement('m', 0, 0), MakeElement('1', 1, 4), MakeElement('2', 3, 2),
                MakeElement('c', 5, 0)});
  host.SetCurrentPoint(20, 30);
  CProbeEffect effect;
  TwistPath(pHOST, effect);
  // Bounds (0, 4, 3, 0), offset (20, 26).
  EXPECT_EQ(Emitted(host),
            (std::vector<std::string>{"MoveTo(1020, 6)", "CurveTo(1021, 9, 1023, 5, 1025, 1)"}));
}

// Control points outlive the curve that used them. The second 'c' brings none and repeats (1, 1)
// and (2, 2); the third has a new first point, (5, 1), and keeps the old second one. The current
// point equals the bounds' left and top, so nothing is shifted.
TEST_F(TwistPathTest, LaterCurveReusesTheControlPointsItHasNot) {
  host.SetPath({MakeElement('m', 0, 0), MakeElement('1', 1, 1), MakeElement('2', 2, 2),
                MakeElement('c', 3, 0), MakeElement('c', 4, 0), MakeElement('1', 5, 1),
                MakeElement('c', 6, 0)});
  host.SetCurrentPoint(0, 2);
  CDefaultEffect effect;
  TwistPath(pHOST, effect);
  EXPECT_EQ(Emitted(host), (std::vector<std::string>{
                               "MoveTo(0, 0)", "CurveTo(1, 1, 2, 2, 3, 0)",
                               "CurveTo(1, 1, 2, 2, 4, 0)", "CurveTo(5, 1, 2, 2, 6, 0)"}));
}

// Letters are case-sensitive, so 'M' is no move. The points of unknown letters stay out of the
// bounds as well: with (-9, -9) counted, left would be -9 and the x offset 109 instead of 100.
// Five elements at two calls each make the 10 below.
TEST_F(TwistPathTest, UnknownLettersAreMappedButEmitNothing) {
  host.SetPath({MakeElement('m', 0, 0), MakeElement('x', 50, 50), MakeElement('M', -9, -9),
                MakeElement('\0', 40, -40), MakeElement('l', 10, 5)});
  host.SetCurrentPoint(100, 200);
  CProbeEffect effect;
  TwistPath(pHOST, effect);
  ExpectRect(effect.m_rcBase, CRealRect(100, 200, 110, 195));
  EXPECT_EQ(Emitted(host), (std::vector<std::string>{"MoveTo(1100, 95)", "LineTo(1110, 90)"}));
  EXPECT_EQ(effect.m_nCalls, 10);
}

// The reading calls and NewPath run even when there is nothing to draw; Emitted checks for them
// and then leaves an empty list.
TEST_F(TwistPathTest, EmptyPathOnlyEmptiesTheHostPath) {
  host.SetCurrentPoint(100, 200);
  CProbeEffect effect;
  TwistPath(pHOST, effect);
  EXPECT_EQ(Emitted(host), std::vector<std::string>{});
  EXPECT_EQ(effect.m_nCalls, 0);
  EXPECT_FALSE(host.m_bNonFinite);
}

// The replaced PathLength does not log, so the list starts at CurrentPoint() and Emitted, which
// wants PathLength() first, cannot be used. A negative count has to be caught before it serves as
// a size, since -3 converted to an unsigned type is huge.
TEST_F(TwistPathTest, NegativeLengthCountsAsEmpty) {
  pHOST->PathLength = [](int* count) {
    *count = -3;
    return 0;
  };
  CProbeEffect effect;
  TwistPath(pHOST, effect);
  EXPECT_EQ(host.CallTexts(), (std::vector<std::string>{"CurrentPoint()", "GetPath()", "NewPath()"}));
  EXPECT_EQ(effect.m_nCalls, 0);
}

TEST_F(TwistPathTest, AHostWritingFewerElementsThanItSaidLeavesEmptyOnes) {
  // The host says fifty elements and writes two. Memory of that size that
  // held lines a moment ago is likely to be handed out again for the copy;
  // the elements the host left alone must not read as those lines.
  const size_t nSaid = 50;
  // This sets the length the host reports; the points themselves are never delivered, because
  // GetPath is replaced next.
  host.SetPath(std::vector<HOSTPATH>(nSaid, MakeElement('l', 1, 1)));
  pHOST->GetPath = [](HOSTPATH* elements) {
    // The replacement has to log for itself, or Emitted would miss GetPath() in third place.
    CRecordingHost::Current().Log("GetPath");
    elements[0] = MakeElement('m', 0, 0);
    elements[1] = MakeElement('l', 10, 5);
    return 0;
  };
  host.SetCurrentPoint(100, 200);
  CDefaultEffect effect;
  {
    // Written through volatile, so that the stores are not dropped as dead.
    const std::vector<HOSTPATH> lines(nSaid, MakeElement('l', 500, 600));
    const unsigned char* pFrom = reinterpret_cast<const unsigned char*>(lines.data());
    void* pBlock = std::malloc(nSaid * sizeof(HOSTPATH));
    volatile unsigned char* pTo = static_cast<unsigned char*>(pBlock);
    for (size_t i = 0; i < nSaid * sizeof(HOSTPATH); ++i) pTo[i] = pFrom[i];
    std::free(pBlock);
  }
  // Runs right after the blocks are freed, before another allocation can take them. The two
  // written elements give the offset (100, 195); a stale line to (500, 600) would add a LineTo and
  // raise the top from 5 to 600.
  TwistPath(pHOST, effect);
  EXPECT_EQ(Emitted(host), (std::vector<std::string>{"MoveTo(100, 195)", "LineTo(110, 200)"}))
      << "the elements the host did not write are empty: no letter, no point";
}

// With nothing to fit, the points go back unshifted. The 'c' has no control points, so it takes
// the pen (100, 200) as its first and its own end (30, 40) as its second.
TEST_F(TwistPathTest, PathWithoutCountedPointsGoesBackAsItCame) {
  // Only a move to the current point, a curve end, a close and an unknown
  // letter: the bounds stay empty and nothing can be fitted.
  host.SetPath({MakeElement('m', 100, 200), MakeElement('c', 30, 40), MakeElement('h'),
                MakeElement('q', 1, 2)});
  host.SetCurrentPoint(100, 200);
  CProbeEffect effect;
  TwistPath(pHOST, effect);
  EXPECT_EQ(Emitted(host), (std::vector<std::string>{"MoveTo(100, 200)",
                                                     "CurveTo(100, 200, 30, 40, 30, 40)",
                                                     "ClosePath()"}));
  EXPECT_EQ(effect.m_nCalls, 0) << "the effect is not consulted";
  ExpectRect(effect.m_rcBase, rcEmpty);
  EXPECT_FALSE(host.m_bNonFinite);
}

// A missing first control point is taken from the pen, a missing second one from the curve's own
// end. After a close the pen is back at the start of the contour, here (0, -10). With nothing
// before the curve there is no pen, so its end (5, -5) fills both places. Curve ends do not count
// towards the bounds, so each row has a line to y 0 that sets the top.
TEST_F(TwistPathTest, CurveWithoutControlPointsRunsStraightFromThePen) {
  // Every path has the top-left corner of its counted points at the current
  // point (0, 0), so the identity effect emits the points as they stand.
  struct CRow {
    const char* szCase;
    std::vector<HOSTPATH> path;
    std::vector<std::string> aEmitted;
  };
  const CRow aRows[] = {
      {"after a move",
       {MakeElement('m', 0, -10), MakeElement('c', 10, 0), MakeElement('l', 10, 0)},
       {"MoveTo(0, -10)", "CurveTo(0, -10, 10, 0, 10, 0)", "LineTo(10, 0)"}},
      {"after a line",
       {MakeElement('m', 0, -10), MakeElement('l', 10, 0), MakeElement('c', 5, -5)},
       {"MoveTo(0, -10)", "LineTo(10, 0)", "CurveTo(10, 0, 5, -5, 5, -5)"}},
      {"after a close",
       {MakeElement('m', 0, -10), MakeElement('l', 10, 0), MakeElement('h'),
        MakeElement('c', 5, -5)},
       {"MoveTo(0, -10)", "LineTo(10, 0)", "ClosePath()", "CurveTo(0, -10, 5, -5, 5, -5)"}},
      {"after a curve",
       {MakeElement('m', 0, -10), MakeElement('c', 10, -5), MakeElement('c', 5, 0),
        MakeElement('l', 0, 0)},
       {"MoveTo(0, -10)", "CurveTo(0, -10, 10, -5, 10, -5)", "CurveTo(10, -5, 5, 0, 5, 0)",
        "LineTo(0, 0)"}},
      {"with nothing before",
       {MakeElement('c', 5, -5), MakeElement('m', 0, -10), MakeElement('l', 10, 0)},
       {"CurveTo(5, -5, 5, -5, 5, -5)", "MoveTo(0, -10)", "LineTo(10, 0)"}},
      {"with only a first control point",
       {MakeElement('m', 0, -10), MakeElement('1', 2, -3), MakeElement('c', 10, 0),
        MakeElement('l', 0, 0)},
       {"MoveTo(0, -10)", "CurveTo(2, -3, 10, 0, 10, 0)", "LineTo(0, 0)"}},
      {"with only a second control point",
       {MakeElement('m', 0, -10), MakeElement('2', 2, -3), MakeElement('l', 10, 0),
        MakeElement('c', 5, -5)},
       {"MoveTo(0, -10)", "LineTo(10, 0)", "CurveTo(10, 0, 2, -3, 5, -5)"}},
  };
  for (const CRow& row : aRows) {
    // Emitted expects the reading calls at the head of the log, so the previous row's calls must
    // go first.
    host.ClearLog();
    host.SetPath(row.path);
    host.SetCurrentPoint(0, 0);
    CDefaultEffect effect;
    TwistPath(pHOST, effect);
    EXPECT_EQ(Emitted(host), row.aEmitted) << "a curve " << row.szCase;
    EXPECT_FALSE(host.m_bNonFinite) << "a curve " << row.szCase;
  }
}

// A flat path has a width or height of zero, where dividing by that extent would give infinity or
// NaN. In the fourth path the bounds span x 0 to 10, so the curve ends at 20 and -10 reach the
// effect as 120 and 90, outside its base rectangle of 100 to 110.
TEST_F(TwistPathTest, FlatPathsAndEdgeTurnsReachTheHostFinite) {
  // A vertical line, a horizontal line, a single point, and a curve whose end
  // lies beyond the counted bounds on either side.
  const std::vector<HOSTPATH> aPaths[] = {
      {MakeElement('m', 0, 0), MakeElement('l', 0, 10)},
      {MakeElement('m', 0, 0), MakeElement('l', 10, 0)},
      {MakeElement('m', 3, 3), MakeElement('h')},
      {MakeElement('m', 0, 0), MakeElement('l', 10, 10), MakeElement('1', 5, 5),
       MakeElement('2', 8, 8), MakeElement('c', 20, 5), MakeElement('c', -10, 5)},
  };
  const struct {
    const char* szName;
    const char* szToken;
  } aEffects[] = {
      {"SlantUp", "0.25"},         {"SlantDown", "0.25"},        {"CascadeUp", "0.25 0.4"},
      {"CascadeDown", "0.25 0.4"}, {"ChevronUp", "0.25 0.4"},    {"ChevronDown", "0.25 0"},
      {"ChevronUp", "0.25 0"},     {"ChevronDown", "0.25 1"},    {"ChevronUp", "0.25 1"},
      {"TriangleUp", "0.25 0"},    {"TriangleDown", "0.25 1"},   {"TriangleUp", "0.25 1"},
      {"TriangleDown", "0.25 0"},  {"Stop", "0.25 0.4"},         {"Stop", "0.25 0"},
      {"FadeUp", "0.5"},           {"FadeDown", "0.5"},          {"FadeRight", "0.5"},
      {"FadeLeft", "0.5"},
  };
  for (const auto& row : aEffects) {
    for (const std::vector<HOSTPATH>& path : aPaths) {
      host.ClearLog();
      // Reset for each pairing, so that one non-finite number is not blamed on the pairings after
      // it.
      host.m_bNonFinite = false;
      host.SetPath(path);
      host.SetCurrentPoint(100, 200);
      // A new effect for each path, so that no base rectangle from the previous path can affect
      // the result.
      std::unique_ptr<CEffect> effect = MakeEffect(row.szName, row.szToken);
      TwistPath(pHOST, *effect);
      EXPECT_FALSE(host.m_bNonFinite)
          << row.szName << " \"" << row.szToken << "\" on a path of " << path.size()
          << " elements:\n" << host.LogText();
    }
  }
}

TEST_F(TwistPathTest, AnOverflowEndsThePathBeforeTheSegmentThatWouldCarryIt) {
  // The identity shifts by the bounds' left and top alone, both set by the
  // first element, so the points before the one that overflows land where
  // they land without it and what follows.
  class CVirtualIdentity : public CDefaultEffect {
  public:
    // Gives the same results as the identity, but through overrides of a class TwistPath cannot
    // know, so it has to call them. Both routes must stop at the same element.
    double GetX(double x, double) override { return x; }
    double GetY(double, double y) override { return y; }
  };
  // Finite by itself, while twice this value is 4/3 of DBL_MAX and becomes infinite. The first
  // element makes left -dHuge, so with the current x at 0 the offset is +dHuge.
  const double dHuge = DBL_MAX / 1.5;
  // k is the number of elements ahead of the overflowing one; at 1 only the move remains to be
  // emitted.
  for (int k : {1, 2, 63, 64, 65, 130})
    for (char cmd : {'l', '1', 'c'})
      for (bool bVirtual : {false, true}) {
        std::vector<HOSTPATH> path = {MakeElement('m', -dHuge, 10)};
        for (int i = 1; i < k; ++i) path.push_back(MakeElement('l', i, 0));
        const std::vector<HOSTPATH> before = path;
        // Shifted by dHuge, this x overflows.
        path.push_back(MakeElement(cmd, dHuge, 0));
        // An overflowing '1' draws nothing itself, but the 'c' added here would carry it, so that
        // curve and the line and close behind it must be missing too.
        for (char after : {'2', 'c', 'l', 'h'}) path.push_back(MakeElement(after, 1, 0));
        SCOPED_TRACE(testing::Message() << "overflow at " << k << " in a '" << cmd << "'"
                                        << (bVirtual ? ", through virtual calls" : ""));
        const auto run = [&](CRecordingHost& recorder, const std::vector<HOSTPATH>& elements) {
          recorder.SetPath(elements);
          recorder.SetCurrentPoint(0, 0);
          CDefaultEffect plain;
          CVirtualIdentity asked;
          // Both operands are lvalues and the derived one converts to a reference to its base, so
          // nothing is sliced and the overrides still run.
          return TwistPath(recorder.Record(), bVirtual ? asked : plain);
        };
        CRecordingHost expected;
        EXPECT_TRUE(run(expected, before));
        CRecordingHost overflowing;
        EXPECT_FALSE(run(overflowing, path)) << "the overflow went unreported";
        // Whole logs are compared, so the path is read and emptied as usual even when an overflow
        // cuts it short.
        EXPECT_EQ(overflowing.CallTexts(), expected.CallTexts());
      }
}

// Left and bottom come from the first move, top from the '1' and right from the '2'. The
// passed-over points lie outside that box, so counting one would move a side: the curve end alone
// would make right 50 and bottom -20.
TEST(GetRect, CountsMovesLinesAndControlPointsOnly) {
  dXcur = 100;
  dYcur = 200;
  const HOSTPATH aElements[] = {
      MakeElement('m', 0, 0),      MakeElement('1', 2, 8),     MakeElement('2', 8, 7),
      MakeElement('c', 50, -20),   MakeElement('h', 99, 99),   MakeElement('x', -50, 60),
      MakeElement('\0', -70, 70),  MakeElement('m', 100, 200),
  };
  const CRealRect rect = GetRect(aElements, 8);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 8);
  EXPECT_EQ(rect.right, 8);
  EXPECT_EQ(rect.bottom, 0);
}

// Both coordinates have to match exactly for a move to be skipped; a y off by 0.5 is enough to
// count it. With the move skipped, only (0, 0) is left and the four sides are 0.
TEST(GetRect, LineToTheCurrentPointCountsWhereAMoveDoesNot) {
  dXcur = 100;
  dYcur = 200;
  const HOSTPATH aMove[] = {MakeElement('m', 100, 200), MakeElement('l', 0, 0)};
  const HOSTPATH aLine[] = {MakeElement('l', 100, 200), MakeElement('l', 0, 0)};
  const HOSTPATH aNearMove[] = {MakeElement('m', 100, 200.5), MakeElement('l', 0, 0)};
  const CRealRect rcMove = GetRect(aMove, 2);
  const CRealRect rcLine = GetRect(aLine, 2);
  const CRealRect rcNearMove = GetRect(aNearMove, 2);
  EXPECT_EQ(rcMove.right, 0);
  EXPECT_EQ(rcMove.top, 0);
  EXPECT_EQ(rcLine.right, 100);
  EXPECT_EQ(rcLine.top, 200);
  EXPECT_EQ(rcNearMove.top, 200.5) << "only the exact current point is passed over";
}

// The array does hold an element, so reading it despite the count would show as sides of 1 and 2.
TEST(GetRect, NoElementsGiveTheEmptyRectangle) {
  const HOSTPATH aElements[] = {MakeElement('l', 1, 2)};
  for (int count : {0, -1}) {
    const CRealRect rect = GetRect(aElements, count);
    EXPECT_EQ(rect.left, rcEmpty.left) << "count " << count;
    EXPECT_EQ(rect.top, rcEmpty.top) << "count " << count;
    EXPECT_EQ(rect.right, rcEmpty.right) << "count " << count;
    EXPECT_EQ(rect.bottom, rcEmpty.bottom) << "count " << count;
  }
}
