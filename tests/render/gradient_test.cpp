/*
 * Checks how a gradient band is cut into strips and how those strips reach the host. The strip
 * tests build a horizontal or vertical iterator over a rectangle and run it through Sweep, which
 * drives Reset, More, GetPos and Next in that order; Spans reduces the result to starts and ends
 * along the sweep axis. StripShare is tested apart, as the split of the strip cap between the
 * bands of one gradient. The GradientFillTest cases hand such iterators, or a plain rectangle, to
 * the drawing code and compare the calls a recording host saw, also after a host fault.
 */
#include "render/gradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "hosts/call_format.h"
#include "tests/support/host_fixture.h"

namespace {

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// A strip with its place in the gradient, taken at the strip's starting edge: 0 for the first and
// still below 1 for the last, since no strip starts on the far edge.
struct CStrip {
  double t;
  CRealRect rect;
};

// Every strip an iterator admits, stopping well past the cap so that a sweep
// that does not end shows as too many strips rather than a hang.
template <class T>
std::vector<CStrip> Sweep(T& strips) {
  std::vector<CStrip> out;
  strips.Reset();
  while (strips.More() && out.size() <= size_t(nMaxStrips) + 1) {
    // GetPos has to come before Next, which moves the cursor on: read afterwards, the first strip
    // of a band 3 wide would be paired with 1/3 instead of 0.
    const double t = strips.GetPos();
    out.push_back(CStrip{t, strips.Next()});
  }
  return out;
}

std::string Text(const CRealRect& r) {
  return "(" + FormatNumber(r.left) + ", " + FormatNumber(r.top) + ", " + FormatNumber(r.right) +
         ", " + FormatNumber(r.bottom) + ")";
}

// "t: (left, top, right, bottom)" per strip, for comparisons that print well.
std::vector<std::string> Texts(const std::vector<CStrip>& strips) {
  std::vector<std::string> texts;
  for (const CStrip& s : strips) texts.push_back(FormatNumber(s.t) + ": " + Text(s.rect));
  return texts;
}

using Texts_t = std::vector<std::string>;

TEST(GradientStrips, HorizontalWholeExtentGivesOneUnitStrips) {
  CHorzGradientRect strips(CRealRect(0, 10, 3, 0), 1);
  EXPECT_EQ(Texts(Sweep(strips)), (Texts_t{"0: (0, 10, 1, 0)", "0.3333333333333333: (1, 10, 2, 0)",
                                           "0.6666666666666666: (2, 10, 3, 0)"}));
}

// The position is divided by the true extent, not by the number of strips: 1 / 2.5 = 0.4 and 2 /
// 2.5 = 0.8, although the third strip overhangs to 3.
TEST(GradientStrips, LastStripOfAFractionalExtentReachesPastTheFarEdge) {
  CHorzGradientRect strips(CRealRect(0, 10, 2.5, 0), 1);
  EXPECT_EQ(Texts(Sweep(strips)),
            (Texts_t{"0: (0, 10, 1, 0)", "0.4: (1, 10, 2, 0)", "0.8: (2, 10, 3, 0)"}));
}

TEST(GradientStrips, VerticalStripsRunFromTheTopDown) {
  CVertGradientRect strips(CRealRect(0, 10, 5, 6), -1);
  EXPECT_EQ(Texts(Sweep(strips)), (Texts_t{"0: (0, 10, 5, 9)", "0.25: (0, 9, 5, 8)",
                                           "0.5: (0, 8, 5, 7)", "0.75: (0, 7, 5, 6)"}));
}

TEST(GradientStrips, ResetStartsTheSweepAgain) {
  CHorzGradientRect strips(CRealRect(0, 10, 2.5, 0), 1);
  const Texts_t first = Texts(Sweep(strips));
  EXPECT_EQ(Texts(Sweep(strips)), first);
}

// The sign of the extent decides here, measured left to right or top to bottom whatever the step
// is. For far = -3 the vertical band has its bottom at 3, above its top at 0, so it is as empty as
// the horizontal one.
TEST(GradientStrips, EmptyOrNaNExtentGivesNoStrip) {
  for (double far : {0.0, -3.0, nan}) {
    SCOPED_TRACE(far);
    CHorzGradientRect horz(CRealRect(0, 10, far, 0), 1);
    EXPECT_TRUE(Sweep(horz).empty());
    CVertGradientRect vert(CRealRect(0, 0, 5, -far), -1);
    EXPECT_TRUE(Sweep(vert).empty());
  }
}

TEST(GradientStrips, UpToTheCapEveryStripIsOneUnit) {
  CHorzGradientRect strips(CRealRect(0, 1, nMaxStrips, 0), 1);
  const std::vector<CStrip> swept = Sweep(strips);
  ASSERT_EQ(swept.size(), size_t(nMaxStrips));
  for (size_t k = 0; k < swept.size(); ++k) {
    // Exact comparison is fine, as whole numbers of this size have exact doubles. The loop stops
    // at the first bad strip, so one fault does not print thousands of failures.
    if (swept[k].rect.left != double(k) || swept[k].rect.right != double(k + 1)) {
      ADD_FAILURE() << "strip " << k << " is " << Text(swept[k].rect);
      break;
    }
  }
  EXPECT_EQ(swept.back().t, double(nMaxStrips - 1) / nMaxStrips);
}

// Strip starts and ends along the sweep axis.
struct CSpan {
  double start, end;
};

template <class T>
std::vector<CSpan> Spans(T& strips, bool bHorizontal) {
  std::vector<CSpan> spans;
  for (const CStrip& s : Sweep(strips))
    spans.push_back(bHorizontal ? CSpan{s.rect.left, s.rect.right} : CSpan{s.rect.top, s.rect.bottom});
  return spans;
}

// Exactly nMaxStrips strips, from the start edge to exactly the far edge,
// each starting where the one before ended and moving the right way.
void ExpectCoveredEdgeToEdge(const std::vector<CSpan>& spans, double start, double far) {
  // Also guards front() and back() below against an empty list. A failed ASSERT leaves only this
  // helper; the calling test goes on.
  ASSERT_EQ(spans.size(), size_t(nMaxStrips));
  EXPECT_EQ(spans.front().start, start);
  EXPECT_EQ(spans.back().end, far);
  const bool bForward = far > start;
  for (size_t k = 0; k < spans.size(); ++k) {
    const bool bMoves = bForward ? spans[k].end > spans[k].start : spans[k].end < spans[k].start;
    // Compared without tolerance: neighbours must share the very same double, or a hairline gap or
    // overlap could show between them.
    const bool bJoined = k == 0 || spans[k].start == spans[k - 1].end;
    if (!bMoves || !bJoined) {
      ADD_FAILURE() << "strip " << k << " spans " << FormatNumber(spans[k].start) << " to "
                    << FormatNumber(spans[k].end);
      break;
    }
  }
}

TEST(GradientStrips, BeyondTheCapStripsWidenToCoverTheBand) {
  // Just over the cap, over it by a fraction, and far over it. With a cap of 10000 the first
  // extent is 10001, so the strips become about 1.0001 wide. The bands start at 5 and 7, so a
  // start edge wrongly taken as 0 would show.
  for (double extent : {nMaxStrips + 1.0, 10000.5, 1e12}) {
    SCOPED_TRACE(FormatNumber(extent));
    CHorzGradientRect horz(CRealRect(5, 1, 5 + extent, 0), 1);
    ExpectCoveredEdgeToEdge(Spans(horz, true), 5, 5 + extent);
    CVertGradientRect vert(CRealRect(0, 7, 1, 7 - extent), -1);
    ExpectCoveredEdgeToEdge(Spans(vert, false), 7, 7 - extent);
  }
}

TEST(GradientStrips, WidenedStripsKeepTheirShareOfTheGradient) {
  CHorzGradientRect strips(CRealRect(0, 1, 1e12, 0), 1);
  const std::vector<CStrip> swept = Sweep(strips);
  ASSERT_EQ(swept.size(), size_t(nMaxStrips));
  EXPECT_EQ(swept[0].t, 0);
  // The middle strip starts after half of the strips, so at half the extent; the tolerance allows
  // for rounding in the widened step.
  EXPECT_DOUBLE_EQ(swept[nMaxStrips / 2].t, 0.5);
  EXPECT_LT(swept.back().t, 1);
}

TEST(GradientStrips, AStripLimitBelowTheCapWidensTheStripsToCoverTheBand) {
  for (int nStrips : {1, 7, 3333}) {
    SCOPED_TRACE(nStrips);
    // The third argument lowers the limit for this band. With 7 strips over 999995 units each is
    // about 142856.4 wide, and with 1 a single strip spans the whole band.
    CHorzGradientRect horz(CRealRect(5, 1, 1e6, 0), 1, nStrips);
    const std::vector<CStrip> swept = Sweep(horz);
    ASSERT_EQ(swept.size(), size_t(nStrips));
    EXPECT_EQ(swept.back().rect.right, 1e6) << "the last strip ends on the far edge";
    CVertGradientRect vert(CRealRect(0, 7, 1, 7 - 1e6), -1, nStrips);
    const std::vector<CStrip> down = Sweep(vert);
    ASSERT_EQ(down.size(), size_t(nStrips));
    EXPECT_EQ(down.back().rect.bottom, 7 - 1e6) << "the last strip ends on the far edge";
  }
  CHorzGradientRect narrow(CRealRect(0, 1, 5, 0), 1, 7);
  EXPECT_EQ(Sweep(narrow).size(), 5u) << "a band that needs fewer strips keeps one-unit strips";
}

// The strips of a whole gradient: every band's share, summed.
long TotalShare(unsigned int nBands, double dExtent) {
  long n = 0;
  for (unsigned int i = 0; i < nBands; ++i) n += StripShare(i, nBands, dExtent);
  return n;
}

// The rows are written for a cap of 10000. They turn on whether the whole strips of all bands fit
// it: 625 bands over 10000 need 16 each, exactly 10000, so every band may use the full cap; 3
// bands need 3334 each, 10002 in all, so the cap is split. The split shares are differences of
// rounded-down multiples: 3333, 6666 - 3333 = 3333, 10000 - 6666 = 3334. No band drops below one
// strip, so 30000 bands total 30000.
TEST(StripShare, TheCapCoversTheWholeGradientBeyondItsExtent) {
  const struct {
    unsigned int nBands;
    double dExtent;
    std::vector<int> shares;  // of the first bands
    long total;
  } cases[] = {
      {1, 10000, {10000}, 10000},           {3, 9999, {10000, 10000, 10000}, 30000},
      {3, 10000, {3333, 3333, 3334}, 10000}, {666, 10000, {15, 15, 15}, 10000},
      {625, 10000, {10000, 10000}, 6250000},
      {3, nan, {10000, 10000, 10000}, 30000}, {5, -1e300, {10000}, 50000},
      {1, 10001, {10000}, 10000},           {3, 1e300, {3333, 3333, 3334}, 10000},
      {679, 1e300, {14, 15, 15}, 10000},    {10000, 20000, {1, 1}, 10000},
      {30000, 1e300, {1, 1, 1}, 30000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.nBands) + " bands over " + FormatNumber(c.dExtent));
    for (size_t i = 0; i < c.shares.size(); ++i)
      EXPECT_EQ(StripShare(unsigned(i), c.nBands, c.dExtent), c.shares[i]) << "band " << i;
    EXPECT_EQ(TotalShare(c.nBands, c.dExtent), c.total);
  }
}

// A sweep ends within the cap, and where the step cannot move the cursor on
// it ends with one strip to the far edge: a band never takes more strips
// than it has units, so that a gradient far from the origin costs no more
// than one near it.
TEST(GradientStrips, EverySweepEndsWithinItsUnits) {
  // Since an empty sweep fails too, nMost = 1 means exactly one strip. Doubles near 1e17 lie 16
  // apart, so adding 1 gives the same number back and a cursor stepped that way would never
  // arrive; near 1e16 they lie 2 apart.
  const struct {
    const char* why;
    CRealRect area;
    double step;
    size_t nMost;
  } cases[] = {
      {"huge extent", CRealRect(0, 1, 1e300, 0), 1, size_t(nMaxStrips)},
      {"infinite extent", CRealRect(0, 1, inf, 0), 1, 1},
      {"from minus to plus infinity", CRealRect(-inf, 1, inf, 0), 1, 1},
      {"a step that no longer moves the cursor", CRealRect(1e17, 1, 1e17 + 16, 0), 1, 1},
      {"a unit below the spacing of doubles", CRealRect(1e16, 1, 1e16 + 6, 0), 1, 6},
      {"a step away from the far edge", CRealRect(0, 1, 3, 0), -1, 1},
      {"no step, widened to the cap", CRealRect(0, 1, 3, 0), 0, size_t(nMaxStrips)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    CHorzGradientRect horz(c.area, c.step);
    const std::vector<CStrip> across = Sweep(horz);
    EXPECT_LE(across.size(), c.nMost);
    ASSERT_FALSE(across.empty());
    EXPECT_EQ(across.back().rect.right, c.area.right) << "the last strip ends on the far edge";
    // The same band turned on its side: x from 0 to 3 becomes y from 0 down to -3, and the step is
    // negated with it, so a step that led away from the far edge still does.
    CVertGradientRect vert(CRealRect(0, -c.area.left, 1, -c.area.right), -c.step);
    const std::vector<CStrip> down = Sweep(vert);
    EXPECT_LE(down.size(), c.nMost);
    ASSERT_FALSE(down.empty());
    EXPECT_EQ(down.back().rect.bottom, -c.area.right) << "the last strip ends on the far edge";
  }
}

using Calls = std::vector<std::string>;

// The nine host calls that one strip costs, in order. The five from MoveTo to the last LineTo are
// what DrawRect emits; the colour is set after the path is closed and before it is filled.
Calls StripCalls(double l, double t, double r, double b, double grey) {
  return {"NewPath()",
          FormatCall("MoveTo", {l, t}),
          FormatCall("LineTo", {l, b}),
          FormatCall("LineTo", {r, b}),
          FormatCall("LineTo", {r, t}),
          FormatCall("LineTo", {l, t}),
          "ClosePath()",
          FormatCall("SetRGBColor", {grey, grey, grey}),
          "Fill()"};
}

// Takes the left side by value, so a chain of temporaries grows one list.
Calls operator+(Calls a, const Calls& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

using GradientFillTest = HostTest;

TEST_F(GradientFillTest, DrawRectAddsFiveCallsAndLeavesThePathOpen) {
  DrawRect(pHOST, CRealRect(1, 4, 3, 2));
  EXPECT_EQ(host.CallTexts(), (Calls{"MoveTo(1, 4)", "LineTo(1, 2)", "LineTo(3, 2)",
                                     "LineTo(3, 4)", "LineTo(1, 4)"}));
}

TEST_F(GradientFillTest, BlackToWhiteInThreeStrips) {
  CHorzGradientRect strips(CRealRect(0, 10, 3, 0), 1);
  GradientFill(pHOST, strips, CColor(0), CColor(1));
  // The colours are 0, 1/3 and 2/3: a strip is painted with the colour at its starting edge, so
  // the end colour itself is not reached.
  const Calls expected = Calls{"GSave()", "Clip()"} + StripCalls(0, 10, 1, 0, 0) +
                         StripCalls(1, 10, 2, 0, 1.0 / 3) + StripCalls(2, 10, 3, 0, 2.0 / 3) +
                         Calls{"GRestore()"};
  EXPECT_EQ(host.CallTexts(), expected);
  EXPECT_TRUE(host.m_Saved.empty());
}

TEST_F(GradientFillTest, EqualColoursPaintEveryStripAlike) {
  CVertGradientRect strips(CRealRect(0, 10, 5, 6), -1);
  CColor colour;
  colour.SetRGB(0.2, 0.4, 0.8);
  GradientFill(pHOST, strips, colour, colour);
  int nFills = 0;
  // Components are compared exactly, so blending two equal colours must not change even the last
  // bit. The count of colour settings, one per strip, keeps the loop from passing on an empty log.
  for (const CHostCall& call : host.Calls()) {
    if (call.name != "SetRGBColor") continue;
    ++nFills;
    EXPECT_EQ(call.args, (std::vector<double>{0.2, 0.4, 0.8})) << call.Text();
  }
  EXPECT_EQ(nFills, 4);
}

TEST_F(GradientFillTest, EmptyBandOnlyClips) {
  for (double far : {0.0, -2.0, nan}) {
    SCOPED_TRACE(far);
    // The host is shared by the three rounds; without this the second would still see the first
    // one's calls.
    host.ClearLog();
    CHorzGradientRect strips(CRealRect(0, 10, far, 0), 1);
    GradientFill(pHOST, strips, CColor(0), CColor(1));
    EXPECT_EQ(host.CallTexts(), (Calls{"GSave()", "Clip()", "GRestore()"}));
  }
}

TEST_F(GradientFillTest, HugeBandCostsAtMostTheCap) {
  host.SetLogging(false);
  CVertGradientRect strips(CRealRect(0, 1e300, 1, -1e300), -1);
  GradientFill(pHOST, strips, CColor(0), CColor(1));
  // The 3 are GSave, Clip and GRestore around the strips. The count is needed even with logging
  // off, which spares the host a record of some 90000 calls.
  EXPECT_EQ(host.CallCount(), 3 + 9 * size_t(nMaxStrips));
  EXPECT_TRUE(host.m_Saved.empty());
}

TEST_F(GradientFillTest, HostFaultInAStripStillRestores) {
  // Logging stays on here, because the last name in the log has to show that GRestore was called
  // while the exception was on its way out.
  host.ThrowOn("Fill", 2);
  CHorzGradientRect strips(CRealRect(0, 10, 3, 0), 1);
  EXPECT_THROW(GradientFill(pHOST, strips, CColor(0), CColor(1)), CHostFault);
  EXPECT_TRUE(host.m_Saved.empty()) << "the band's GSave was left unmatched";
  EXPECT_EQ(host.CallNames().back(), "GRestore");
}

}  // namespace
