/*
 * Feeds parameter strings through CTokenParamStream into CFontFXParams and checks what is stored,
 * whether the string is accepted and where the reading stops. A test pushes the string as a host
 * operand, Create copies it into the stream, and ReadFrom takes the items in order: size, outline
 * colour, line width if there is an outline, fill colours in parentheses, direction letter, effect
 * name, effect parameters. A table pairs strings with the expected state; further tests cover long
 * lists, NaN, tokens at the size limit and item offsets. Tests that read several strings build a
 * new stream and parameter object for each.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "effects/effect.h"
#include "effects/fade.h"
#include "effects/slant.h"
#include "effects/stop.h"
#include "hosts/call_format.h"
#include "input/param.h"
#include "tests/support/host_fixture.h"

namespace {

// A number that cannot be read is stored as infinity, so the outline colour "1 0" is expected as
// "1 0 inf".
constexpr double inf = std::numeric_limits<double>::infinity();

std::string ColorText(const CColor& color) {
  return FormatNumber(color.red) + " " + FormatNumber(color.green) + " " +
         FormatNumber(color.blue);
}

// The fill colours as "r g b|r g b|...".
std::string ColorsText(CArray<CColor>& colors) {
  std::string text;
  // The bar goes before each colour but the first, so an empty list gives an empty text.
  for (unsigned int i = 0; i < colors.GetCount(); ++i)
    text += (i ? "|" : "") + ColorText(colors[i]);
  return text;
}

// The effect's class and flag: "none" when there is no effect.
std::string EffectKind(const CEffect* pEffect) {
  if (!pEffect) return "none";
  // The first cast that matches names the effect, and a cast also matches classes derived from its
  // target.
  if (auto p = dynamic_cast<const CSlantEffect*>(pEffect)) return p->m_bUp ? "SlantUp" : "SlantDown";
  if (auto p = dynamic_cast<const CFadeVertEffect*>(pEffect)) return p->m_bUp ? "FadeUp" : "FadeDown";
  if (dynamic_cast<const CStopEffect*>(pEffect)) return "Stop";
  if (dynamic_cast<const CDefaultEffect*>(pEffect)) return "default";
  return "other";
}

// What the effect read from its parameter token.
std::string EffectRead(const CEffect* pEffect) {
  // A null pointer or an effect of another class fails all three casts and gives the empty text.
  if (auto p = dynamic_cast<const CSlantEffect*>(pEffect)) return FormatNumber(p->m_dScale);
  if (auto p = dynamic_cast<const CFadeVertEffect*>(pEffect)) return FormatNumber(p->m_dScale);
  if (auto p = dynamic_cast<const CStopEffect*>(pEffect))
    return FormatNumber(p->m_dScale) + " " + FormatNumber(p->m_dRamp);
  return "";
}

// One string and the state expected after reading it. For example, "(1 0 0);h;" is rejected with
// one colour stored: the token runs up to the ';' and takes the ')' with it, its colour is kept,
// and the next token "h" is no colour.
struct CParamCase {
  const char* text;
  bool accepted;
  const char* effect;  // class and flag, "none" when no effect was made
  // Compared when an effect exists, so the zeros in the "none" rows are fillers.
  double width, height;
  const char* read;  // what the effect read; checked only when accepted
  // Becomes true once the outline token is not empty, even when its colour is then rejected.
  bool outline;
  const char* outlineColor;
  // Stays 0.1 when the reading takes no width, and becomes infinity when the width item holds no
  // number.
  double lineWidth;
  const char* colors;
  int direction;
};

// What a reading stores before it fails stays stored, so the rejected rows
// show how far the reading got.
const CParamCase aParamCases[] = {
    {"200 100;0 0 0;2;(1 0 0;1 1 0;0 0 1;)v;SlantUp;0.5", true, "SlantUp", 200, 100, "0.5",
     true, "0 0 0", 2, "1 0 0|1 1 0|0 0 1", 2},
    {"120 40;;(0.2 0.4 0.8;);FadeUp;0.3", true, "FadeUp", 120, 40, "0.3",
     false, "0 0 0", 0.1, "0.2 0.4 0.8", 0},
    {"100 50;;();", true, "default", 100, 50, "", false, "0 0 0", 0.1, "", 0},
    {"100 50;;()", false, "none", 0, 0, "", false, "0 0 0", 0.1, "", 0},
    {"100 50;;(1 0 0;0 0 1", false, "none", 0, 0, "", false, "0 0 0", 0.1, "1 0 0|0 0 1", 0},
    {"100 50;(1 0 0;);Stop;0.5", false, "none", 0, 0, "", true, "inf inf inf", 0.1, "", 0},
    {"100 50;1 0 0;(1 0 0;);Stop;0.5", false, "none", 0, 0, "", true, "1 0 0", inf, "", 0},
    {"100;;();", false, "none", 0, 0, "", false, "0 0 0", 0.1, "", 0},
    {"1e999 50;;();", false, "none", 0, 0, "", false, "0 0 0", 0.1, "", 0},
    {"100 50;;(;1 0 0;;0 0 1;);", true, "default", 100, 50, "",
     false, "0 0 0", 0.1, "1 0 0|0 0 1", 0},
    {"100 50;;( );", true, "default", 100, 50, "", false, "0 0 0", 0.1, "", 0},
    {"100 50;;(1 0 0; );", true, "default", 100, 50, "", false, "0 0 0", 0.1, "1 0 0", 0},
    {"100 50;;(1 0 0);h;SlantUp;0.5", false, "none", 0, 0, "", false, "0 0 0", 0.1, "1 0 0", 0},
    {"100 50;;()h;;", true, "default", 100, 50, "", false, "0 0 0", 0.1, "", 1},
    {"100 50;;()horizontal;;", true, "default", 100, 50, "", false, "0 0 0", 0.1, "", 1},
    {"100 50;;()v;;", true, "default", 100, 50, "", false, "0 0 0", 0.1, "", 2},
    {"100 50;;() v;;", true, "default", 100, 50, "", false, "0 0 0", 0.1, "", 2},
    {"100 50;;()x;;", false, "none", 0, 0, "", false, "0 0 0", 0.1, "", 0},
    {"100 50;;()H;;", false, "none", 0, 0, "", false, "0 0 0", 0.1, "", 0},
    {"100 50;;(1 0 0;);h;SlantUp;0.5", true, "default", 100, 50, "",
     false, "0 0 0", 0.1, "1 0 0", 0},
    {"100 50;;();SlantUp ;0.5", true, "default", 100, 50, "", false, "0 0 0", 0.1, "", 0},
    {"100 50;;();slantup;0.5", true, "default", 100, 50, "", false, "0 0 0", 0.1, "", 0},
    {"100 50;;(1 0;);", false, "none", 0, 0, "", false, "0 0 0", 0.1, "", 0},
    {"100 50;;(1 0 0 0.5;);", true, "default", 100, 50, "", false, "0 0 0", 0.1, "1 0 0", 0},
    {"100 50;;(2 -1 0;);", true, "default", 100, 50, "", false, "0 0 0", 0.1, "2 -1 0", 0},
    {"100 50;;();Stop;0.3 0.2;more;junk", true, "Stop", 100, 50, "0.3 0.2",
     false, "0 0 0", 0.1, "", 0},
    {"100 50;;();SlantUp;", false, "SlantUp", 100, 50, "", false, "0 0 0", 0.1, "", 0},
    {"0 -5;0.5 0.5 0.5;-2;();", true, "default", 0, -5, "", true, "0.5 0.5 0.5", -2, "", 0},
    {"100 50;0 0 0;;();", false, "none", 0, 0, "", true, "0 0 0", inf, "", 0},
    {"100 50;1 0;2;();", false, "none", 0, 0, "", true, "1 0 inf", 0.1, "", 0},
    {"100 50;;x();", false, "none", 0, 0, "", false, "0 0 0", 0.1, "", 0},
    {"100 50;;", false, "none", 0, 0, "", false, "0 0 0", 0.1, "", 0},
    {"100 50;; (1 0 0;) ;", true, "default", 100, 50, "", false, "0 0 0", 0.1, "1 0 0", 0},
};

class ParamsTest : public HostTest {
protected:
  // Reads text as the command's operand.
  bool Read(const std::string& text) {
    // Call this once per test: a second Create on the same stream stops at its assertion. The
    // check is an EXPECT because the ASSERT macros need a function that returns void.
    host.PushOperand(text);
    EXPECT_EQ(stream.Create(), 0);
    return params.ReadFrom(stream);
  }

  CTokenParamStream stream{pHOST};
  CFontFXParams params;
};

TEST_F(ParamsTest, DefaultsBeforeReading) {
  EXPECT_EQ(params.m_pEffect, nullptr);
  EXPECT_FALSE(params.m_bOutline);
  EXPECT_EQ(ColorText(params.m_OutlineColor), "0 0 0");
  EXPECT_EQ(params.m_dLineWidth, 0.1);
  EXPECT_EQ(params.m_Colors.GetCount(), 0u);
  EXPECT_EQ(params.m_Colors.m_nMaxSize, 3u);
  EXPECT_EQ(params.m_Colors.m_nGrowStep, 3u);
  EXPECT_EQ(params.m_nDirection, 0);
}

TEST_F(ParamsTest, ReadsEveryItemOfTheString) {
  // The rows can share the host because Create pops the operand it copied. They cannot share the
  // parameters, where values stored by one row would show up in the next.
  for (const CParamCase& c : aParamCases) {
    SCOPED_TRACE(std::string("\"") + c.text + '"');
    host.PushOperand(c.text);
    CTokenParamStream rowStream(pHOST);
    ASSERT_EQ(rowStream.Create(), 0);
    CFontFXParams rowParams;
    EXPECT_EQ(rowParams.ReadFrom(rowStream), c.accepted);
    EXPECT_EQ(EffectKind(rowParams.m_pEffect), c.effect);
    // A rejected string can still leave an effect: "SlantUp;" makes one of size 100 by 50 and then
    // fails on the empty parameter. Its size is checked, but not what it read.
    if (rowParams.m_pEffect) {
      EXPECT_EQ(rowParams.m_pEffect->Width(), c.width);
      EXPECT_EQ(rowParams.m_pEffect->Height(), c.height);
      if (c.accepted) EXPECT_EQ(EffectRead(rowParams.m_pEffect), c.read);
    }
    EXPECT_EQ(rowParams.m_bOutline, c.outline);
    EXPECT_EQ(ColorText(rowParams.m_OutlineColor), c.outlineColor);
    // Infinity equals itself, so this exact comparison also serves the rows whose width could not
    // be read.
    EXPECT_EQ(rowParams.m_dLineWidth, c.lineWidth);
    EXPECT_EQ(ColorsText(rowParams.m_Colors), c.colors);
    EXPECT_EQ(rowParams.m_nDirection, c.direction);
  }
}

TEST_F(ParamsTest, ManyColoursGrowTheList) {
  // Seven colours exceed the initial size of 3 and also 3 plus one growth step of 3. Red carries
  // the index, so a colour lost or moved while growing shows.
  ASSERT_TRUE(Read("1 1;;(0 0 0;1 0 0;2 0 0;3 0 0;4 0 0;5 0 0;6 0 0;);"));
  ASSERT_EQ(params.m_Colors.GetCount(), 7u);
  for (unsigned int i = 0; i < 7; ++i) EXPECT_EQ(params.m_Colors[i].red, i) << "colour " << i;
}

TEST_F(ParamsTest, HundredThousandColoursAreAllRead) {
  constexpr unsigned int nColours = 100000;
  std::string text = "100 50;;(";
  // Each colour takes 8 characters, about 800000 in all. The token limit holds for a single token,
  // not for the whole string.
  for (unsigned int i = 0; i < nColours; ++i) text += std::to_string(i % 7) + " 0.5 1;";
  ASSERT_TRUE(Read(text + ")h;"));
  ASSERT_EQ(params.m_Colors.GetCount(), nColours);
  // Indices 6 and 7 straddle the point where the pattern wraps from 6 to 0. At 65536 red is 2,
  // while an index cut to 16 bits would find colour 0 with red 0.
  for (unsigned int i : {0u, 1u, 6u, 7u, 4095u, 65536u, nColours - 1})
    EXPECT_EQ(params.m_Colors[i].red, i % 7) << "colour " << i;
  EXPECT_EQ(params.m_nDirection, 1);
}

TEST_F(ParamsTest, NaNInAnyItemRejectsTheString) {
  // NaN is placed in both sizes, the outline colour, the line width, the fill colours and the
  // effect parameters, with varying case, sign and bracketed suffix.
  const char* const strings[] = {
      "nan 5;;();",
      "5 NAN;;();",
      "5 5;nan 0 0;1;();",
      "5 5;0 0 0;-nan;();",
      "5 5;;(0 nan(123) 0;);",
      "5 5;;(0 0 0;1 1 -NaN(abc);)h;",
      "5 5;;();SlantUp;nan",
      "5 5;;();Stop;0.5 nan",
  };
  for (const char* text : strings) {
    // A host per string keeps operands and calls of one string away from the next.
    CRecordingHost fresh;
    CTokenParamStream freshStream(fresh.Record());
    CFontFXParams freshParams;
    fresh.PushOperand(text);
    ASSERT_EQ(freshStream.Create(), 0);
    EXPECT_FALSE(freshParams.ReadFrom(freshStream)) << '"' << text << '"';
  }
}

TEST_F(ParamsTest, LongestEffectTokenIsAccepted) {
  // The name is empty, so the x's are the parameter token; with the terminating NUL they exactly
  // fill a buffer of nTokenSize.
  EXPECT_TRUE(Read("100 50;;();;" + std::string(nTokenSize - 1, 'x')));
  EXPECT_FALSE(stream.Overflowed());
}

TEST_F(ParamsTest, LongerEffectTokenIsRejected) {
  EXPECT_FALSE(Read("100 50;;();;" + std::string(nTokenSize, 'x')));
}

TEST_F(ParamsTest, LongTokenAnywhereIsRejected) {
  // Cut to its first 1023 characters the size token would still read well.
  EXPECT_FALSE(Read("100 50" + std::string(nTokenSize, ' ') + ";;();"));
}

}  // namespace

namespace {

// Where the reader stands tells a rejected string's item and place: every
// item's offset past its leading blanks, and the item it stopped at.
TEST_F(ParamsTest, NotesWhereEachItemBegins) {
  ASSERT_TRUE(Read("  100 50 ; 1 0 0;2;( 1 0 0;)v;SlantUp;0.5"));
  EXPECT_EQ(params.m_nItem, nItemEffectParameters);
  // The loop starts at nItemSize, so the leading 0 is not compared. The size starts at 2 after two
  // blanks, and the outline colour at 11, past the ';' at 9 and a blank.
  const unsigned int aExpected[nParamItems] = {0, 2, 11, 17, 19, 21, 27, 28, 30, 38};
  for (int item = nItemSize; item < nParamItems; ++item)
    EXPECT_EQ(params.m_anItemAt[item], aExpected[item]) << "item " << item;
}

TEST_F(ParamsTest, StopsAtTheItemThatFails) {
  struct CCase {
    std::string text;
    int item;
    // Zero-based offset in the string. For fill colours it is that of the colour last begun: in
    // "100 50;;(1 0 0;1 0;);" the second colour fails at 15. An item missing at the end gets the
    // string's length, as 14 for the absent ')'.
    unsigned int at;
  } cases[] = {
      {"100;;();", nItemSize, 0},
      {"100 50;1 0;2;();", nItemOutlineColor, 7},
      {"100 50;1 0 0; x;();", nItemLineWidth, 14},
      {"100 50;;x();", nItemOpen, 8},
      {"100 50;;(1 0 0;1 0;);", nItemFillColors, 15},
      {"100 50;;(1 0 0", nItemClose, 14},
      {"100 50;;()H;", nItemDirection, 10},
      {"100 50;;();SlantUp;", nItemEffectParameters, 19},
      {"100 50;;();" + std::string(nTokenSize, 'x') + ";", nItemEffectName, 11},
  };
  for (const CCase& c : cases) {
    host.PushOperand(c.text);
    CTokenParamStream caseStream(pHOST);
    ASSERT_EQ(caseStream.Create(), 0);
    CFontFXParams caseParams;
    EXPECT_FALSE(caseParams.ReadFrom(caseStream)) << c.text;
    EXPECT_EQ(caseParams.m_nItem, c.item) << c.text;
    EXPECT_EQ(caseParams.m_anItemAt[c.item], c.at) << c.text;
  }
}

// A cut token stops the reading at once: a cut name makes no effect.
TEST_F(ParamsTest, CutTokenStopsTheReadingWhereItStands) {
  // An unknown name normally gives the default effect, so the null pointer below shows that the
  // overflow is noticed before an effect is chosen.
  EXPECT_FALSE(Read("100 50;;();" + std::string(nTokenSize, 'x') + ";0.5"));
  EXPECT_TRUE(stream.Overflowed());
  EXPECT_EQ(params.m_pEffect, nullptr);
}

}  // namespace
