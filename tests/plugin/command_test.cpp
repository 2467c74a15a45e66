/*
 * Runs the command with parameter strings and compares the calls the recording host logged with
 * lists built here. Painting wraps the expected fills and outline in the calls common to accepted
 * runs with the identity effect; Solid, HorzBand and VertBand supply the fills. Runs with a named
 * effect are checked by result, band starts, last calls, host state or the log of an earlier run
 * instead. The suite covers both the linked and the loaded reach.
 */
#include <string>
#include <vector>

#include "base/color.h"
#include "base/realrect.h"
#include "hosts/call_format.h"
#include "tests/plugin/command_fixture.h"

namespace {

using Calls = std::vector<std::string>;

Calls operator+(Calls a, const Calls& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// What the distortion makes of the source path with the identity effect and
// the current point (10, 200): the path moved so its top-left corner is there.
const Calls twisted = {"PathLength()",   "CurrentPoint()",    "GetPath()",
                       "NewPath()",      "MoveTo(10, 195)",   "LineTo(20, 195)",
                       "LineTo(20, 200)", "ClosePath()"};

// Everything a run makes around its fill and outline.
Calls Painting(const Calls& fillAndOutline) {
  // The outer GSave comes before the new path and its GRestore comes last, so the path change
  // falls inside the pair. An empty argument describes a run that builds the path and paints
  // nothing.
  return Calls{"CurrentPoint()", "GSave()"} + twisted + fillAndOutline + Calls{"GRestore()"};
}

std::string Call(const std::string& name, std::vector<double> args = {}) {
  return FormatCall(name, args);
}

// The colour is set between the fill's own GSave and GRestore, so it does not outlast the fill.
Calls Solid(double r, double g, double b) {
  return {"GSave()", Call("SetRGBColor", {r, g, b}), "Fill()", "GRestore()"};
}

// The strip returns to its first corner before ClosePath, which makes four LineTo calls. The
// colours are mixed linearly by t: red to green at t = 0.5 gives (0.5, 0.5, 0).
Calls Strip(const CRealRect& s, const CColor& from, const CColor& to, double t) {
  return {"NewPath()",
          Call("MoveTo", {s.left, s.top}),
          Call("LineTo", {s.left, s.bottom}),
          Call("LineTo", {s.right, s.bottom}),
          Call("LineTo", {s.right, s.top}),
          Call("LineTo", {s.left, s.top}),
          "ClosePath()",
          Call("SetRGBColor", {from.red + t * (to.red - from.red),
                               from.green + t * (to.green - from.green),
                               from.blue + t * (to.blue - from.blue)}),
          "Fill()"};
}

// A band of whole units: one-unit strips from its start edge, t = k / extent.
Calls HorzBand(double left, double right, double top, double bottom, CColor from, CColor to) {
  Calls calls = {"GSave()", "Clip()"};
  const double extent = right - left;
  // t starts at 0 and stops one step short of 1: with an extent of 50 the last strip has t = 0.98,
  // so the band does not reach its end colour. An extent of zero or less gives no strips.
  for (int k = 0; k < extent; ++k)
    calls = calls + Strip(CRealRect(left + k, top, left + k + 1, bottom), from, to, k / extent);
  return calls + Calls{"GRestore()"};
}

Calls VertBand(double top, double bottom, double left, double right, CColor from, CColor to) {
  Calls calls = {"GSave()", "Clip()"};
  const double extent = top - bottom;
  // y falls from the top edge, so a band from 200 to 175 begins with the strip 200 to 199 and ends
  // with 176 to 175.
  for (int k = 0; k < extent; ++k)
    calls = calls + Strip(CRealRect(left, top - k, right, top - k - 1), from, to, k / extent);
  return calls + Calls{"GRestore()"};
}

CColor Rgb(double r, double g, double b) {
  CColor c;
  c.SetRGB(r, g, b);
  return c;
}

const CColor red = Rgb(1, 0, 0), green = Rgb(0, 1, 0), blue = Rgb(0, 0, 1);

// The x (or y) of the first strip of every band: the start edge of each.
std::vector<double> BandStarts(const CRecordingHost& host, int nAxis) {
  std::vector<double> starts;
  const std::vector<CHostCall>& calls = host.Calls();
  // NewPath stands between a band's Clip and its first MoveTo, hence the offset of 2; a band
  // without strips has no MoveTo there and adds nothing. Adding to i instead of subtracting from
  // the size keeps a log of fewer than two calls from wrapping.
  for (size_t i = 0; i + 2 < calls.size(); ++i)
    if (calls[i].name == "Clip" && calls[i + 2].name == "MoveTo")
      starts.push_back(calls[i + 2].args[size_t(nAxis)]);
  return starts;
}

using CommandRun = CommandTest;
PATHTEST_BOTH_REACHES(CommandRun);

TEST_P(CommandRun, EmptyStackStopsAfterOperandCount) {
  EXPECT_EQ(m_pfnEntry(pHOST), -1);
  EXPECT_EQ(host.CallTexts(), Calls{"OperandCount()"});
}

// The host's own code 7 comes back unchanged, and the operand is still popped although it could
// not be read.
TEST_P(CommandRun, FailingGetOperandPopsOnceAndPassesItsCode) {
  host.PushOperand("100 50;;();");
  host.m_nGetOperandResult = 7;
  EXPECT_EQ(m_pfnEntry(pHOST), 7);
  EXPECT_EQ(host.CallTexts(), (Calls{"OperandCount()", "GetOperand(0)", "PopOperands(1)"}));
}

TEST_P(CommandRun, RejectedStringPopsTheOperandAndDrawsNothing) {
  const struct {
    const char* why;
    std::string params;
  } cases[] = {
      {"height missing", "100;;();"},
      {"nothing after ')'", "100 50;;()"},
      {"text ends in the colour list", "100 50;;(1 0 0;0 0 1"},
      {"bad direction letter", "100 50;;(1 0 0;)x;;"},
      {"effect parameter unreadable", "100 50;;();SlantUp;"},
      {"effect name over 1023 characters", "100 50;;();" + std::string(2000, 'S') + ";"},
      {"size token over 1023 characters", "100 50" + std::string(2000, ' ') + ";;();"},
      {"outline item left out", "100 50;(1 0 0;);Stop;0.5"},
      {"nothing after ')' with colours", "100 50;;(1 0 0;0 0 1;)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(Run(c.params), -120);
    // GraphicsCalls is also empty when nothing was popped, so this check is what shows that the
    // rejected string was taken off the stack.
    EXPECT_TRUE(host.m_Operands.empty()) << "the operand stays on the stack";
    EXPECT_EQ(GraphicsCalls(host), Calls{});
    ExpectHostStateKept();
  }
}

TEST_P(CommandRun, TokenOf1023CharactersIsReadWhole) {
  // An unknown name of the longest length gives the identity effect.
  EXPECT_EQ(Run("100 50;;();" + std::string(1023, 'S') + ";"), 0);
  EXPECT_TRUE(SameCalls(GraphicsCalls(host), Painting({})));
}

TEST_P(CommandRun, NoColoursAndNoOutlineOnlyBendThePath) {
  EXPECT_EQ(Run("100 50;;();"), 0);
  EXPECT_TRUE(SameCalls(GraphicsCalls(host), Painting({})));
}

// A gradient needs both a second colour and a direction. Leaving out either one must give the same
// single fill in the first colour.
TEST_P(CommandRun, SolidFillUsesTheFirstColour) {
  const struct {
    const char* why;
    const char* params;
  } cases[] = {
      {"one colour with a direction", "100 50;;(0.5 0.25 1;)h;;"},
      {"several colours without a direction", "100 50;;(0.5 0.25 1;0 1 0;0 0 1;);;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(Run(c.params), 0);
    EXPECT_TRUE(SameCalls(GraphicsCalls(host), Painting(Solid(0.5, 0.25, 1))));
  }
}

TEST_P(CommandRun, HorizontalBandsSplitTheBoxLeftToRight) {
  // Three colours make two bands: the box is 100 wide from x = 10, so it is cut at 60 and ends at
  // 110, while y spans 200 down to 150.
  EXPECT_EQ(Run("100 50;;(1 0 0;0 1 0;0 0 1;)h;;"), 0);
  EXPECT_TRUE(SameCalls(GraphicsCalls(host),
                        Painting(HorzBand(10, 60, 200, 150, red, green) +
                                 HorzBand(60, 110, 200, 150, green, blue))));
}

TEST_P(CommandRun, VerticalBandsSplitTheBoxTopToBottom) {
  // Here the height of 50 is shared out, giving two bands of 25 with edges at 200, 175 and 150,
  // each across the full width.
  EXPECT_EQ(Run("100 50;;(1 0 0;0 1 0;0 0 1;)v;;"), 0);
  EXPECT_TRUE(SameCalls(GraphicsCalls(host),
                        Painting(VertBand(200, 175, 10, 110, red, green) +
                                 VertBand(175, 150, 10, 110, green, blue))));
}

TEST_P(CommandRun, BandEdgesComeFromThePaintRectangleAlone) {
  // With thirds of these sizes, adding W / n band after band drifts off the
  // edge that W * i / n gives.
  EXPECT_EQ(Run("10 10;;(1 0 0;0 1 0;0 0 1;1 1 1;)h;;", 0.1, 200), 0);
  // Four colours make three bands of 10 / 3. The vectors compare doubles exactly, so an edge that
  // is off in its last bit fails.
  EXPECT_EQ(BandStarts(host, 0), (std::vector<double>{0.1, 0.1 + 10.0 / 3, 0.1 + 20.0 / 3}));
  EXPECT_EQ(Run("10 10;;(1 0 0;0 1 0;0 0 1;1 1 1;)v;;", 10, 0.1), 0);
  EXPECT_EQ(BandStarts(host, 1), (std::vector<double>{0.1, 0.1 - 10.0 / 3, 0.1 - 20.0 / 3}));
}

// A zero or negative size along the gradient's axis is accepted with result 0. Both bands still
// open and close their clip, but hold nothing to fill.
TEST_P(CommandRun, EmptyBoxGivesBandsWithoutStrips) {
  const char* cases[] = {
      "0 50;;(1 0 0;0 1 0;0 0 1;)h;;",
      "-100 50;;(1 0 0;0 1 0;0 0 1;)h;;",
      "100 0;;(1 0 0;0 1 0;0 0 1;)v;;",
      "100 -50;;(1 0 0;0 1 0;0 0 1;)v;;",
  };
  const Calls empty = {"GSave()", "Clip()", "GRestore()"};
  for (const char* params : cases) {
    SCOPED_TRACE(params);
    EXPECT_EQ(Run(params), 0);
    EXPECT_TRUE(SameCalls(GraphicsCalls(host), Painting(empty + empty)));
  }
}

TEST_P(CommandRun, OutlineFollowsAllFillsAndPrecedesTheFinalRestore) {
  EXPECT_EQ(Run("100 50;0 0.5 1;2;(1 0 0;0 1 0;0 0 1;)h;;"), 0);
  // The outline has its own save and restore, so its colour and width end before the outer
  // GRestore that Painting appends.
  const Calls outline = {"GSave()", "SetRGBColor(0, 0.5, 1)", "SetLineWidth(2)", "Stroke()",
                         "GRestore()"};
  EXPECT_TRUE(SameCalls(GraphicsCalls(host),
                        Painting(HorzBand(10, 60, 200, 150, red, green) +
                                 HorzBand(60, 110, 200, 150, green, blue) + outline)));
}

TEST_P(CommandRun, OutlineAloneStrokesTheBentPath) {
  EXPECT_EQ(Run("100 50;1 0 0;0.5;();"), 0);
  EXPECT_TRUE(SameCalls(GraphicsCalls(host),
                        Painting({"GSave()", "SetRGBColor(1, 0, 0)", "SetLineWidth(0.5)",
                                  "Stroke()", "GRestore()"})));
}

TEST_P(CommandRun, WorkedExamplePaintsTwoVerticalBandsAndAnOutline) {
  // Three colours over a height of 100 give two bands of 50, starting at y = 200 and 150.
  EXPECT_EQ(Run("200 100;0 0 0;2;(1 0 0;1 1 0;0 0 1;)v;SlantUp;0.5"), 0);
  const std::vector<double> expected = {200, 150};
  EXPECT_EQ(BandStarts(host, 1), expected);
  const Calls calls = host.CallTexts();
  // The iterator arithmetic below needs at least six calls, so a shorter log must end the test
  // here.
  ASSERT_GE(calls.size(), 6u);
  EXPECT_EQ(Calls(calls.end() - 6, calls.end()),
            (Calls{"GSave()", "SetRGBColor(0, 0, 0)", "SetLineWidth(2)", "Stroke()", "GRestore()",
                   "GRestore()"}));
  ExpectHostStateKept();
}

// The result is not checked because the last string is rejected on purpose: its colour list is
// never closed. The state must be kept either way.
TEST_P(CommandRun, HostGetsItsStateBackAfterEveryKindOfRun) {
  const char* cases[] = {
      "100 50;;();",
      "100 50;;(1 0 0;)h;;",
      "100 50;0 0 1;3;(1 0 0;0 1 0;0 0 1;)h;;",
      "100 50;0 0 1;3;(1 0 0;0 1 0;)v;FadeUp;0.5",
      "100 50;;(1 0 0;",
  };
  for (const char* params : cases) {
    SCOPED_TRACE(params);
    Run(params);
    ExpectHostStateKept();
    EXPECT_FALSE(host.m_bNonFinite);
  }
}

// Only acceptance is tested here; the calls these strings lead to are not compared.
TEST_P(CommandRun, ExamplesOfTheReferenceAreAccepted) {
  const char* cases[] = {
      "300 80;;(0 0 1;);SlantUp;0.6",
      "120 40;;(0.2 0.4 0.8;);FadeUp;0.3",
      "100 50;;();Stop;0.25",
      "100 50;;(1 0 0;);Stop;0.5",
  };
  for (const char* params : cases) {
    SCOPED_TRACE(params);
    EXPECT_EQ(Run(params), 0);
  }
}

// The run in between differs in direction, colours, outline and effect, so anything it left behind
// could show in the third run. Whole logs are compared, operand handling included.
TEST_P(CommandRun, RunsAreIndependent) {
  ASSERT_EQ(Run("100 50;0 0 1;3;(1 0 0;0 1 0;)v;SlantDown;0.3"), 0);
  const Calls first = host.CallTexts();
  ASSERT_EQ(Run("100 50;;(1 0 0;0 0 1;)h;;"), 0);
  ASSERT_EQ(Run("100 50;0 0 1;3;(1 0 0;0 1 0;)v;SlantDown;0.3"), 0);
  EXPECT_TRUE(SameCalls(host.CallTexts(), first));
}

}  // namespace
