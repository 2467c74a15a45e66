// The SVG reader's text: white space as xml:space has it, positions of
// characters from the lists of <text> and <tspan>, fonts and anchors
// inherited, each run's paint and id, what the layout will not do named,
// and the limits on characters.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "artwork/artwork.h"

namespace {

// The root gets no width, height or viewBox, so nothing here asks for a scale: x='1in' is expected
// as 96 and a bare number as itself. Bodies quote their attributes with single quotes to stay
// readable inside C++ strings.
std::string Svg(const std::string& body) {
  return "<svg xmlns='http://www.w3.org/2000/svg'>" + body + "</svg>";
}

// Uses EXPECT and not ASSERT, because an ASSERT can only return from a void function. After a
// failed read the caller still gets the artwork as the reader left it, so later checks may fail as
// well; the reader's own message comes first.
CArtwork Read(const std::string& text) {
  CArtwork artwork;
  std::string error;
  EXPECT_TRUE(ReadArtwork(text, artwork, error)) << error;
  return artwork;
}

// All the characters of the artwork's texts, each text on its own line.
std::string Characters(const CArtwork& artwork) {
  std::string all;
  for (const CArtworkText& text : artwork.texts) {
    // The newline goes in only once something is there, so a leading text without characters adds
    // no line, whether the reader keeps it or drops it. "<text>   </text><text>kept</text>" is
    // "kept" either way.
    if (!all.empty()) all += "\n";
    for (const CArtworkTextRun& run : text.runs) all += run.text;
  }
  return all;
}

// A run in one line: "id element: text; font; anchor; places", each place
// "x,y+dx+dy" with '-' for a position not given and shifts of 0 left out.
std::string Run(const CArtworkTextRun& run) {
  std::ostringstream out;
  // The anchor's integer value indexes the three names, so their order has to follow the
  // enumerators'. Numbers print with the stream's default six significant digits, which is why 2pt
  // shows as 2.66667.
  out << run.id << " " << run.element << ": " << run.text << "; " << run.font.family << " " << run.font.size << " "
      << run.font.weight << (run.font.bItalic ? " italic" : "") << " ls " << run.font.letterSpacing << " ws "
      << run.font.wordSpacing << "; " << (const char*[]){"start", "middle", "end"}[int(run.anchor)] << ";";
  for (const CArtworkGlyphPlace& p : run.places) {
    out << " ";
    // NaN is how a place says that no position was given; a position of 0 is a real one and prints
    // as 0.
    auto number = [&](double v) { std::isnan(v) ? out << "-" : out << v; };
    number(p.x);
    out << ",";
    number(p.y);
    // A lone shift does not say which of the two it is: in "1,10+4" the 4 is dy, since dx is 0 and
    // left out.
    if (p.dx != 0) out << "+" << p.dx;
    if (p.dy != 0) out << "+" << p.dy;
  }
  return out.str();
}

// The runs of all texts go into one flat list, so comparing it whole checks their number and order
// too, but not where one text ends and the next begins.
std::vector<std::string> Runs(const CArtwork& artwork) {
  std::vector<std::string> runs;
  for (const CArtworkText& text : artwork.texts)
    for (const CArtworkTextRun& run : text.runs) runs.push_back(Run(run));
  return runs;
}

TEST(TextReaderTest, WhiteSpaceIsCollapsedOrKeptAsXmlSpaceSays) {
  const struct {
    const char* body;
    const char* characters;
  } cases[] = {
      {"<text>  two \n\t  words  </text>", "two words"},
      {"<text>line\nend</text>", "line end"},
      {"<text xml:space='preserve'> a\n\tb  </text>", " a  b  "},
      {"<text>a <tspan> b </tspan> c</text>", "a b c"},
      {"<text><tspan>between</tspan> <tspan>tspans</tspan></text>", "between tspans"},
      {"<text><tspan>a</tspan><!-- note -->\n  <tspan>b</tspan></text>", "a b"},
      {"<text>shown<tspan display='none'>hidden</tspan> too</text>", "shown too"},
      {"<text>   </text><text>kept</text>", "kept"},
      {"<text>a <a href='#x'>link</a> b</text>", "a link b"},
      {"<text>caf\xc3\xa9 \xe2\x82\xac</text>", "caf\xc3\xa9 \xe2\x82\xac"},
  };
  // Collapsing runs across element edges: in "a <tspan> b </tspan> c" the space after a is kept
  // and the one before b dropped, giving "a b c". With preserve no space is dropped, and the
  // newline and the tab each become one space.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(Characters(Read(Svg(c.body))), c.characters);
  }
  // Both directions of the override at once: "normal" collapses " a  " to "a " in spite of
  // xml:space, and "pre" keeps " b  " whole, so two spaces stand between a and b.
  const CArtwork property = Read(Svg("<text xml:space='preserve' style='white-space:normal'> a  <tspan "
                                     "style='white-space:pre'> b  </tspan></text>"));
  EXPECT_EQ(Characters(property), "a  b  ") << "white-space over xml:space";
  EXPECT_EQ(property.warnings, std::vector<std::string>{});
}

TEST(TextReaderTest, PositionListsGoToCharactersInOrderATspansOwnOverTheTexts) {
  // The third character, c, takes the tspan's 9 in place of the text's 3, and that 3 does not move
  // on to d. The tspan's dy of 7 likewise serves c alone. In the second text 2em is twice its own
  // font size of 10, hence 20.
  const CArtwork artwork = Read(Svg(
      "<text x='1 2 3' y='10' dx='0 .5' dy='4,5'>ab<tspan x='9' dy='7'>cd</tspan>e</text>"
      "<text x='1in' y='2em' font-size='10'>f</text><text font-size='x-large'>g</text>"));
  // Each line starts with a space because the elements have no id. Size 12 and weight 400 are what
  // a text gets when nothing sets them.
  const std::vector<std::string> expected = {
      " text: ab;  12 400 ls 0 ws 0; start; 1,10+4 2,-+0.5+5",
      " tspan: cd;  12 400 ls 0 ws 0; start; 9,-+7 -,-",
      " text: e;  12 400 ls 0 ws 0; start; -,-",
      " text: f;  10 400 ls 0 ws 0; start; 96,20",
      " text: g;  18 400 ls 0 ws 0; start; -,-",
  };
  EXPECT_EQ(Runs(artwork), expected);
}

TEST(TextReaderTest, FontsAndAnchorsAreInheritedAndEmIsOfTheParentsSize) {
  // Sizes chain from the parent: 1.5em of 20 is 30, 50% of 30 is 15, and smaller is 30 / 1.2 = 25.
  // Letter spacing is .1em of the text's own 30 and is inherited as the length 3, so y at size 15
  // still has 3 and not 1.5.
  const CArtwork artwork = Read(Svg(
      "<g font-size='20' style='font-family: \"DejaVu Serif\", serif' text-anchor='end'>"
      "<text font-size='1.5em' font-weight='bold' letter-spacing='.1em' word-spacing='2pt'>x"
      "<tspan font-size='50%' style='font-style:italic' font-weight='bolder' text-anchor='middle'>y</tspan>"
      "<tspan font-size='smaller' font-weight='300' font-family='Sans'>z</tspan></text></g>"));
  const std::vector<std::string> expected = {
      " text: x; \"DejaVu Serif\", serif 30 700 ls 3 ws 2.66667; end; -,-",
      " tspan: y; \"DejaVu Serif\", serif 15 900 italic ls 3 ws 2.66667; middle; -,-",
      " tspan: z; Sans 25 300 ls 3 ws 2.66667; end; -,-",
  };
  EXPECT_EQ(Runs(artwork), expected);
}

TEST(TextReaderTest, EachRunHasItsElementsPaintAndIdAndTheTextStandsInPaintingOrder) {
  const CArtwork artwork = Read(Svg(
      "<rect width='1' height='1'/>"
      "<g fill='#ff0000' transform='translate(5 6)'><text id='t' transform='scale(2)' stroke='#00ff00' "
      "stroke-width='3'>a<tspan id='s' fill='#0000ff'>b</tspan><tspan visibility='hidden'>c</tspan>d</text></g>"
      "<circle r='1'/>"));
  ASSERT_EQ(artwork.texts.size(), 1u);
  const CArtworkText& text = artwork.texts[0];
  EXPECT_EQ(text.at, 1u) << "the text stands between the rect and the circle";
  ASSERT_EQ(artwork.shapes.size(), 2u);
  // The group's translation applies outside the text's scale, so the offset stays 5, 6; the other
  // order would give 10, 12.
  const double matrix[6] = {2, 0, 0, 2, 5, 6};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(text.matrix[i], matrix[i]) << i;
  ASSERT_EQ(text.runs.size(), 4u);
  const struct {
    const char* id;
    bool bFill;
    std::uint32_t fill;
  } expected[] = {{"t", true, 0xff0000}, {"s", true, 0x0000ff}, {"t", false, 0}, {"t", true, 0xff0000}};
  // The hidden tspan has no id of its own, so its run c carries the text's "t". It stays a run,
  // without fill or stroke but with its stroke width, which is 3 scaled by 2.
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(text.runs[i].text);
    EXPECT_EQ(text.runs[i].id, expected[i].id);
    EXPECT_EQ(text.runs[i].style.fill.bPaint, expected[i].bFill);
    if (expected[i].bFill) EXPECT_EQ(text.runs[i].style.fill.rgb, expected[i].fill);
    EXPECT_EQ(text.runs[i].style.stroke.bPaint, expected[i].bFill) << "hidden characters are not painted";
    EXPECT_EQ(text.runs[i].style.strokeWidth, 6) << "in the document's user space";
  }
}

TEST(TextReaderTest, WhatTheLayoutDoesNotDoIsNamed) {
  const struct {
    const char* body;
    const char* warning;
  } cases[] = {
      {"<text><textPath href='#p'>on a path</textPath></text>", "text in a <textPath> is not drawn"},
      {"<text rotate='30'>turned</text>", "text is laid out without its 'rotate'"},
      {"<text><tspan textLength='50'>fitted</tspan></text>", "text is laid out without its 'textLength'"},
      {"<text writing-mode='tb'>down</text>", "text is laid out without 'writing-mode: tb'"},
      {"<text style='baseline-shift:super'>up</text>", "text is laid out without 'baseline-shift: super'"},
      {"<g font-variant='small-caps'><text>caps</text></g>", "text is laid out without 'font-variant: small-caps'"},
      {"<text font-size='big'>x</text>", "a value of 'font-size' the reader cannot read (big) was left as inherited"},
      {"<text x='1 2 3%'>x</text>", "a text position 'x' that is not a list of lengths (1 2 3%) was left out"},
      {"<text style='inline-size:50;line-height:2;text-align:center'>wrapped</text>",
       "skipped what the reader does not know: property 'inline-size'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    // Comparing the whole list demands exactly one warning. The last row sets three properties and
    // only 'inline-size' may be named.
    EXPECT_EQ(Read(Svg(c.body)).warnings, std::vector<std::string>{c.warning});
  }
  // Line height and alignment change nothing of text that does not wrap.
  EXPECT_EQ(Read(Svg("<text writing-mode='lr' font-variant='normal' baseline-shift='baseline' line-height='2' "
                     "style='line-height:1.25;text-align:end'>plain</text>")).warnings,
            std::vector<std::string>{});
}

TEST(TextReaderTest, TextsAreRefusedPastTheLimitsOnCharacters) {
  const std::string chunk(nMaxArtworkChunkChars, 'a');
  std::string many;
  // Here n is the length before each addition, so the last one always goes past the limit: with
  // limits of 100 and 1000 it would make 11 texts, 1100 characters. Each text alone is just at the
  // chunk limit, so only the total can be refused.
  for (std::size_t n = 0; n <= nMaxArtworkTextChars; n += chunk.size())
    many += "<text>" + chunk + "</text>";
  // The third row has as many characters as the second but is read, because the tspan's own x
  // begins a new chunk for b.
  const struct {
    const char* what;
    std::string body;
    std::string error;  // empty: read
  } cases[] = {
      {"a chunk at the limit", "<text>" + chunk + "</text>", ""},
      {"one character more", "<text>" + chunk + "b</text>",
       "a text has more than " + std::to_string(nMaxArtworkChunkChars) + " characters in one line"},
      {"the same with a position of its own", "<text>" + chunk + "<tspan x='0'>b</tspan></text>", ""},
      {"the texts together past the limit", many,
       "the texts have more than " + std::to_string(nMaxArtworkTextChars) + " characters, the most the reader takes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CArtwork artwork;
    std::string error;
    EXPECT_EQ(ReadArtwork(Svg(c.body), artwork, error), c.error.empty()) << error;
    // An empty string is found in any string, so this line tests only the refused rows; for the
    // others the result above decides.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(TextReaderTest, WhereTextIsNotLaidOutTheWarningCountsTheTexts) {
  EXPECT_EQ(TextNotDrawnWarning(Read(Svg("<rect width='1' height='1'/>"))), "");
  EXPECT_EQ(TextNotDrawnWarning(Read(Svg("<text>a</text><g><text>b</text></g>"))),
            "2 <text> elements are not drawn here, where no fonts are at hand: convert text to paths first");
}

}  // namespace
