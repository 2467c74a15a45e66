// The SVG reader: each kind of shape, transforms and the viewBox, <use>, and
// paint with its inheritance, against the element lists expected; what it
// refuses and why; and how the preview cuts a bent path back into shapes.

#include <gtest/gtest.h>

#include <dirent.h>
#include <pthread.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/host_record.h"
#include "artwork/artwork.h"
#include "artwork/paint.h"

namespace {

std::string Svg(const std::string& body, const std::string& attributes = "") {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"" + attributes +
         ">" + body + "</svg>";
}

// Elements as "m0,0 l10,0 c…": a curve as its two control points and its
// end ("c1,1 2,2 3,3"), numbers rounded to 1e-6.
std::string Elements(const std::vector<HOSTPATH>& path) {
  auto number = [](double v) {
    char text[32];
    v = std::round(v * 1e6) / 1e6;
    std::snprintf(text, sizeof text, "%g", v == 0 ? 0.0 : v);
    return std::string(text);
  };
  std::string out;
  for (const HOSTPATH& e : path) {
    if (e.cmd == '2' || e.cmd == 'c') out += ' ';
    else if (!out.empty()) out += ' ';
    if (e.cmd == '1') out += 'c';
    else if (e.cmd != '2' && e.cmd != 'c') out += e.cmd;
    out += number(e.x) + "," + number(e.y);
  }
  return out;
}

CArtwork Read(const std::string& text) {
  CArtwork artwork;
  std::string error;
  EXPECT_TRUE(ReadArtwork(text, artwork, error)) << error;
  return artwork;
}

std::string Hex(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "%06x", rgb);
  return text;
}

// A shape's paint in one line: "fill ff0000 .5 evenodd; stroke 0000ff 2 1; opacity .25".
std::string Paint(const CArtworkStyle& s) {
  std::ostringstream out;
  out << "fill " << (s.fill.bPaint ? Hex(s.fill.rgb) : "none");
  if (s.fill.bPaint && s.fill.opacity != 1) out << " " << s.fill.opacity;
  if (s.bEvenOdd) out << " evenodd";
  out << "; stroke " << (s.stroke.bPaint ? Hex(s.stroke.rgb) : "none");
  if (s.stroke.bPaint) out << " " << s.strokeWidth << " " << s.stroke.opacity;
  if (s.opacity != 1) out << "; opacity " << s.opacity;
  return out.str();
}

std::string Repeated(const std::string& text, size_t n) {
  std::string out;
  out.reserve(text.size() * n);
  for (size_t i = 0; i < n; ++i) out += text;
  return out;
}

// Each shape kind and each way to place it, as the element list of the one
// shape it gives (the last shape, where there are several).
TEST(ArtworkReaderTest, EveryShapeKindBecomesAbsoluteElementsInTheRootsUserSpace) {
  const struct {
    const char* what;
    std::string svg;
    const char* elements;
  } cases[] = {
      {"path, relative and absolute, with shorthands",
       Svg("<path d='m10 20 h5 v5 H0 l-2 -2 z m1 1 L3 3'/>"),
       "m10,20 l15,20 l15,25 l0,25 l-2,23 h10,20 m11,21 l3,3"},
      {"drawing on after a close starts at the closed subpath's start", Svg("<path d='M1 1 L5 1 Z l 2 2'/>"),
       "m1,1 l5,1 h1,1 m1,1 l3,3"},
      {"cubic and its shorthand", Svg("<path d='M0 0 C1 2 3 4 5 6 S9 10 11 12'/>"),
       "m0,0 c1,2 3,4 5,6 c7,8 9,10 11,12"},
      {"quadratic as the cubic it is", Svg("<path d='M0 0 Q3 6 6 0'/>"), "m0,0 c2,4 4,4 6,0"},
      {"an arc of radius 0 is a line", Svg("<path d='M0 0 A0 5 0 0 1 10 0'/>"), "m0,0 l10,0"},
      {"an arc whose centre overflows is a line", Svg("<path d='M0 0 A1e300 1e-300 0 1 0 1e300 -1e300'/>"),
       "m0,0 l1e+300,-1e+300"},
      {"rect", Svg("<rect x='1' y='2' width='3' height='4'/>"), "m1,2 l4,2 l4,6 l1,6 h1,2"},
      {"polygon closes", Svg("<polygon points='0,0 4,0 2,3'/>"), "m0,0 l4,0 l2,3 h0,0"},
      {"polyline stays open", Svg("<polyline points='0 0 4 0 2 3' fill='none' stroke='red'/>"), "m0,0 l4,0 l2,3"},
      {"line", Svg("<line x1='1' y1='2' x2='3' y2='4' stroke='red'/>"), "m1,2 l3,4"},
      {"nested transforms apply innermost first",
       Svg("<g transform='translate(10 20)'><g transform='scale(2)'><rect width='1' height='1' "
           "transform='rotate(90)'/></g></g>"),
       "m10,20 l10,22 l8,22 l8,20 h10,20"},
      {"matrix and skew", Svg("<rect width='1' height='1' transform='matrix(1 0 0 1 5 5) skewX(45)'/>"),
       "m5,5 l6,5 l7,6 l6,6 h5,5"},
      {"the root's viewBox sets the user space the shapes stay in",
       Svg("<rect x='10' y='10' width='10' height='10'/>", " width='40' height='40' viewBox='10 10 20 20'"),
       "m10,10 l20,10 l20,20 l10,20 h10,10"},
      {"a nested svg is a viewport of its own",
       Svg("<svg x='5' y='5' width='10' height='10' viewBox='0 0 1 1'><rect width='1' height='1'/></svg>"),
       "m5,5 l15,5 l15,15 l5,15 h5,5"},
      {"use of a shape, moved by its x and y after its transform",
       Svg("<defs><rect id='r' width='1' height='1'/></defs><use xlink:href='#r' x='2' y='3' "
           "transform='scale(10)'/>"),
       "m20,30 l30,30 l30,40 l20,40 h20,30"},
      {"use of a group, and use through use",
       Svg("<defs><g id='g' transform='translate(1 0)'><polygon points='0,0 1,0 0,1'/></g>"
           "<use id='u' xlink:href='#g' x='10'/></defs><use xlink:href='#u' y='100'/>"),
       "m11,100 l12,100 l11,101 h11,100"},
      {"bytes past ASCII in values are no colour, and ids keep theirs",
       Svg("<rect id='caf\xc3\xa9' width='1' height='1' style='stroke:\x92\x90ne' fill='r\xc3\xa9" "d'/>"
           "<use href='#caf\xc3\xa9' x='1'/>"),
       "m1,0 l2,0 l2,1 l1,1 h1,0"},
      {"href without xlink", Svg("<defs><rect id='r' width='1' height='1'/></defs><use href='#r' x='7'/>"),
       "m7,0 l8,0 l8,1 l7,1 h7,0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CArtwork artwork = Read(c.svg);
    ASSERT_FALSE(artwork.shapes.empty());
    EXPECT_EQ(Elements(artwork.shapes.back().path), c.elements);
  }
}

// Where SVG places what an element draws: its own transform whatever the
// order of its attributes, viewports nested and referenced, lengths in
// every unit, <switch> and the radii SVG 2 reads as auto. Each case gives
// the element list of the last shape and how many shapes there are.
TEST(ArtworkReaderTest, ShapesStandWhereSvgPlacesThem) {
  const struct {
    const char* what;
    std::string svg;
    std::size_t shapes;
    const char* elements;
  } cases[] = {
      {"a path's transform after its data", Svg("<path d='M100 100 h50 v50 h-50 z' transform='translate(-80 0)'/>"),
       1, "m20,100 l70,100 l70,150 l20,150 h20,100"},
      {"a polygon's transform", Svg("<polygon points='0,0 4,0 2,3' transform='scale(2)'/>"), 1, "m0,0 l8,0 l4,6 h0,0"},
      {"a polyline's transform", Svg("<polyline points='0 0 4 0' transform='translate(1 1)' stroke='red'/>"), 1,
       "m1,1 l5,1"},
      {"a nested viewport aligned at its end",
       Svg("<svg x='100' width='100' height='50' viewBox='0 0 10 10' preserveAspectRatio='xMaxYMax meet'>"
           "<rect width='10' height='10'/></svg>"),
       1, "m150,0 l200,0 l200,50 l150,50 h150,0"},
      {"a nested viewport stretched",
       Svg("<svg width='100' height='50' viewBox='0 0 10 10' preserveAspectRatio='none'><rect width='10' "
           "height='10'/></svg>"),
       1, "m0,0 l100,0 l100,50 l0,50 h0,0"},
      {"a nested viewport's size in percent of the root's viewBox",
       Svg("<svg width='50%' height='50%' viewBox='0 0 1 1'><rect width='1' height='1'/></svg>", " viewBox='0 0 40 20'"),
       1, "m5,0 l15,0 l15,10 l5,10 h5,0"},
      {"a symbol drawn by a use, sized by it",
       Svg("<defs><symbol id='s' viewBox='0 0 10 10'><rect width='10' height='10'/></symbol></defs>"
           "<use href='#s' x='10' y='10' width='40' height='40'/>"),
       1, "m10,10 l50,10 l50,50 l10,50 h10,10"},
      {"a symbol is drawn only where it is used",
       Svg("<symbol id='s'><rect width='10' height='10'/></symbol><rect x='1' width='1' height='1'/>"), 1,
       "m1,0 l2,0 l2,1 l1,1 h1,0"},
      {"absolute units at 96 to the inch", Svg("<rect x='1in' y='25.4mm' width='72pt' height='6pc'/>"), 1,
       "m96,96 l192,96 l192,192 l96,192 h96,96"},
      {"centimetres", Svg("<line x1='0' y1='0' x2='2.54cm' y2='0' stroke='red'/>"), 1, "m0,0 l96,0"},
      {"blanks around a value", Svg("<rect x=' 8.5' y='1 ' width='\n1\t' height='1'/>"), 1,
       "m8.5,1 l9.5,1 l9.5,2 l8.5,2 h8.5,1"},
      {"percent of a root sized by its viewBox alone",
       Svg("<rect x='10%' y='50%' width='50%' height='25%'/>", " viewBox='0 0 200 100'"), 1,
       "m20,50 l120,50 l120,75 l20,75 h20,50"},
      {"em and ex of the medium font", Svg("<rect width='2em' height='1ex'/>"), 1, "m0,0 l32,0 l32,8 l0,8 h0,0"},
      {"em of the font's size, inherited",
       Svg("<g font-size='10'><rect width='2em' height='1em' font-size='2em'/></g>"), 1,
       "m0,0 l40,0 l40,20 l0,20 h0,0"},
      {"em of the font's keyword sizes",
       Svg("<g font-size='x-large'><rect width='1em' height='1em' style='font-size:larger'/></g>"), 1,
       "m0,0 l28.8,0 l28.8,28.8 l0,28.8 h0,0"},
      {"a switch draws its first child whose conditions pass",
       Svg("<switch><rect requiredExtensions='http://example.org/x' width='1' height='1'/>"
           "<rect systemLanguage='fr, de' width='2' height='2'/><rect systemLanguage='de,en-GB' width='3' "
           "height='3'/><rect width='4' height='4'/></switch>"),
       1, "m0,0 l3,0 l3,3 l0,3 h0,0"},
      {"requiredFeatures always passes", Svg("<switch><rect requiredFeatures='x' width='5' height='5'/>"
                                              "<rect width='4' height='4'/></switch>"),
       1, "m0,0 l5,0 l5,5 l0,5 h0,0"},
      {"a failed condition leaves out an element outside a switch too",
       Svg("<rect width='1' height='1'/><g systemLanguage='fr'><rect width='2' height='2'/></g>"), 1,
       "m0,0 l1,0 l1,1 l0,1 h0,0"},
  };
  // The user's language, which systemLanguage is matched against.
  setenv("LANGUAGE", "en_GB.UTF-8:nl", 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CArtwork artwork = Read(c.svg);
    ASSERT_EQ(artwork.shapes.size(), c.shapes);
    EXPECT_EQ(Elements(artwork.shapes.back().path), c.elements);
  }
  // In the C locale no language is the user's.
  setenv("LANGUAGE", "C", 1);
  EXPECT_EQ(Read(Svg("<switch><rect systemLanguage='en' width='1' height='1'/><rect width='2' height='2'/></switch>"))
                .shapes.size(),
            1u);
  EXPECT_EQ(Elements(Read(Svg("<switch><rect systemLanguage='en' width='1' height='1'/><rect width='2' "
                              "height='2'/></switch>"))
                         .shapes.at(0)
                         .path),
            "m0,0 l2,0 l2,2 l0,2 h0,0");
  unsetenv("LANGUAGE");
}

// Markers stand on their vertices: turned by orient (auto, auto-start-
// reverse or an angle), scaled by the stroke's width or not by
// markerUnits, their viewBox fitted to markerWidth and markerHeight with
// (refX, refY) on the vertex. Each case gives the element lists of the
// markers drawn, after the shape itself.
TEST(ArtworkReaderTest, MarkersAreShapesOnTheVertices) {
  const std::string square = "<rect width='10' height='10'/>";
  const std::string fitted = " viewBox='0 0 10 10' refX='5' refY='5' markerWidth='4' markerHeight='4'";
  const struct {
    const char* what;
    std::string svg;
    std::vector<std::string> markers;
  } cases[] = {
      {"start, middle and end, scaled by the stroke",
       Svg("<marker id='m'" + fitted + " orient='auto'>" + square + "</marker>"
           "<path d='M0 0 L10 0 L20 0' stroke-width='2' marker-start='url(#m)' marker-mid='url(#m)' "
           "marker-end='url(#m)'/>"),
       {"m-4,-4 l4,-4 l4,4 l-4,4 h-4,-4", "m6,-4 l14,-4 l14,4 l6,4 h6,-4", "m16,-4 l24,-4 l24,4 l16,4 h16,-4"}},
      {"turned along a vertical path",
       Svg("<marker id='m'" + fitted + " orient='auto'>" + square + "</marker>"
           "<path d='M0 0 L0 10' stroke-width='2' marker-end='url(#m)'/>"),
       {"m4,6 l4,14 l-4,14 l-4,6 h4,6"}},
      {"turned back at the start", Svg("<marker id='m'" + fitted + " orient='auto-start-reverse'>" + square +
                                       "</marker><path d='M0 0 L10 0' stroke-width='2' marker-start='url(#m)'/>"),
       {"m4,4 l-4,4 l-4,-4 l4,-4 h4,4"}},
      {"a fixed angle in user units",
       Svg("<marker id='m'" + fitted + " orient='90' markerUnits='userSpaceOnUse'>" + square +
           "</marker><polyline points='0 0 10 0' stroke-width='7' marker-start='url(#m)'/>"),
       {"m2,-2 l2,2 l-2,2 l-2,-2 h2,-2"}},
      {"the shorthand from a style sheet, on a line, and without a viewBox",
       Svg("<style>line{marker:url(#m)}</style><marker id='m' markerWidth='1' markerHeight='1'>"
           "<rect width='1' height='1'/></marker><line x1='0' y1='0' x2='5' y2='0'/>"),
       {"m0,0 l1,0 l1,1 l0,1 h0,0", "m5,0 l6,0 l6,1 l5,1 h5,0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CArtwork artwork = Read(c.svg);
    std::vector<std::string> markers;
    for (std::size_t i = 1; i < artwork.shapes.size(); ++i) markers.push_back(Elements(artwork.shapes[i].path));
    EXPECT_EQ(markers, c.markers);
    EXPECT_TRUE(artwork.warnings.empty()) << artwork.warnings.front();
  }
  // A marker's content inherits the root's style, not the path's, and is
  // drawn in the path's opacity; where groups around the marker set style,
  // that is named.
  const CArtwork inherited = Read(Svg("<marker id='m'><rect width='1' height='1'/></marker>"
                                      "<g opacity='0.5'><path d='M0 0 L5 0' fill='#ff0000' marker-end='url(#m)'/></g>",
                                      " fill='#0000ff'"));
  ASSERT_EQ(inherited.shapes.size(), 2u);
  EXPECT_EQ(Paint(inherited.shapes[1].style), "fill 0000ff; stroke none; opacity 0.5");
  EXPECT_TRUE(inherited.warnings.empty()) << inherited.warnings.front();
  const CArtwork grouped = Read(Svg("<defs transform='scale(2)'><marker id='m'/></defs><g fill='red'><marker id='n'/></g>"
                                    "<path d='M0 0 L5 0' marker-end='url(#m)'/><path d='M0 0 L5 0' marker-end='url(#n)'/>"));
  EXPECT_EQ(grouped.warnings, std::vector<std::string>{"a marker's content inherits the root's style, not that of "
                                                       "the groups the marker stands in"});
  // A marker's own content takes no markers, and what is no marker draws none.
  const CArtwork nested = Read(Svg("<marker id='m'><path d='M0 0 L1 0' marker-end='url(#m)' stroke='red'/></marker>"
                                   "<path d='M0 0 L5 0' stroke='red' marker-end='url(#m)'/>"
                                   "<path d='M0 0 L5 0' stroke='red' marker-end='url(#g)'/><g id='g'/>"));
  EXPECT_EQ(nested.shapes.size(), 3u);
  EXPECT_EQ(nested.warnings,
            std::vector<std::string>{"a marker that refers to '#g', which is no <marker> of the document, is not drawn"});
}

// A radius that is negative or auto is auto: the other one, or none.
TEST(ArtworkReaderTest, MissingNegativeAndAutoRadiiOfARectAreTheOthers) {
  const std::string reference = Elements(Read(Svg("<rect width='40' height='40' rx='5' ry='5'/>")).shapes.at(0).path);
  const std::string square = Elements(Read(Svg("<rect width='40' height='40'/>")).shapes.at(0).path);
  for (const char* radii : {"rx='5'", "ry='5'", "rx='-5' ry='5'", "rx='auto' ry='5'", "rx='5' ry='-1'"}) {
    SCOPED_TRACE(radii);
    const CArtwork artwork = Read(Svg("<rect width='40' height='40' " + std::string(radii) + "/>"));
    ASSERT_EQ(artwork.shapes.size(), 1u);
    EXPECT_EQ(Elements(artwork.shapes[0].path), reference);
    EXPECT_TRUE(artwork.warnings.empty()) << artwork.warnings.front();
  }
  const CArtwork both = Read(Svg("<rect width='40' height='40' rx='-5' ry='-5'/>"));
  ASSERT_EQ(both.shapes.size(), 1u);
  EXPECT_EQ(Elements(both.shapes[0].path), square);
}

// The root's size as written, what it comes to, and its viewBox, which the
// writer in place gives back; what SVG cannot read is not kept.
TEST(ArtworkReaderTest, TheRootsSizeAndViewBoxAreKeptAsWritten) {
  const CArtwork sized = Read(Svg("<rect width='1' height='1'/>",
                                  " width='100mm' height='50mm' viewBox='0 0 100 50' preserveAspectRatio='xMinYMax slice'"));
  EXPECT_EQ(sized.root.width, "100mm");
  EXPECT_EQ(sized.root.height, "50mm");
  EXPECT_NEAR(sized.root.viewportWidth, 100 * 96 / 25.4, 1e-9);
  EXPECT_TRUE(sized.root.bViewBox);
  EXPECT_EQ(sized.root.viewBox[2], 100);
  EXPECT_EQ(sized.root.preserveAspectRatio, "xMinYMax slice");

  const CArtwork viewBoxOnly = Read(Svg("<rect width='1' height='1'/>", " viewBox='-10 0 200 100'"));
  EXPECT_EQ(viewBoxOnly.root.width, "");
  EXPECT_EQ(viewBoxOnly.root.viewportWidth, 200);
  EXPECT_EQ(viewBoxOnly.root.viewportHeight, 100);
  EXPECT_EQ(viewBoxOnly.root.viewBox[0], -10);

  const CArtwork invalid = Read(Svg("<rect width='1' height='1'/>",
                                    " width='-5' height='tall' viewBox='0 0 0 10' preserveAspectRatio='sideways'"));
  EXPECT_EQ(invalid.root.width, "");
  EXPECT_EQ(invalid.root.height, "");
  EXPECT_FALSE(invalid.root.bViewBox);
  EXPECT_EQ(invalid.root.preserveAspectRatio, "");
}

// Arcs, circles, ellipses and rounded corners come as cubics: every point a
// curve passes through lies on the ellipse (within the error of four cubics
// a turn), the path starts and ends where the shape does, and it is closed.
TEST(ArtworkReaderTest, ArcsCirclesEllipsesAndRoundedCornersAreCubicsOnTheirCurve) {
  const struct {
    const char* what;
    std::string svg;
    double cx, cy, rx, ry;  // the ellipse that curve ends lie on
    const char* start;      // the first element
  } cases[] = {
      {"circle", Svg("<circle cx='10' cy='20' r='5'/>"), 10, 20, 5, 5, "m15,20"},
      {"ellipse", Svg("<ellipse cx='0' cy='0' rx='8' ry='2'/>"), 0, 0, 8, 2, "m8,0"},
      {"arc, half a turn", Svg("<path d='M0 0 A5 5 0 0 1 10 0 Z'/>"), 5, 0, 5, 5, "m0,0"},
      {"arc, relative and scaled",
       Svg("<svg viewBox='0 0 1 1' width='2' height='2'><path d='M2 0 a2 1 0 1 0 4 0'/></svg>"), 8, 0, 4, 2,
       "m4,0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CArtwork artwork = Read(c.svg);
    ASSERT_EQ(artwork.shapes.size(), 1u);
    const std::vector<HOSTPATH>& path = artwork.shapes[0].path;
    EXPECT_EQ(Elements({path[0]}), c.start);
    int curves = 0;
    for (const HOSTPATH& e : path) {
      if (e.cmd != 'c') continue;
      ++curves;
      const double dx = (e.x - c.cx) / c.rx, dy = (e.y - c.cy) / c.ry;
      EXPECT_NEAR(dx * dx + dy * dy, 1, 1e-9) << "curve end " << e.x << "," << e.y;
    }
    EXPECT_GE(curves, 2);
  }
  // A rounded rectangle: four corners, four straight sides.
  const CArtwork rounded = Read(Svg("<rect width='10' height='6' rx='2'/>"));
  ASSERT_EQ(rounded.shapes.size(), 1u);
  const std::vector<HOSTPATH>& path = rounded.shapes[0].path;
  EXPECT_EQ(std::count_if(path.begin(), path.end(), [](const HOSTPATH& e) { return e.cmd == 'c'; }) % 4, 0);
  EXPECT_EQ(path.back().cmd, 'h');
  for (const HOSTPATH& e : path) {
    EXPECT_GE(e.x, -1e-9);
    EXPECT_LE(e.x, 10 + 1e-9);
    EXPECT_GE(e.y, -1e-9);
    EXPECT_LE(e.y, 6 + 1e-9);
  }
}

// Paint from attributes, from style= (which wins over them), from the
// groups around a shape, and through <use>; ids kept.
TEST(ArtworkReaderTest, EachShapeKeepsItsIdAndPaintFromAttributesStylesAndGroups) {
  const CArtwork artwork = Read(Svg(
      "<defs><circle id='dot' r='1' fill='#00ff00'/><g id='pair'><rect id='in' width='1' height='1'/></g></defs>"
      "<g fill='#ff0000' stroke='blue' stroke-width='3' opacity='.5' style='fill-rule:evenodd'>"
      "  <rect id='a' width='1' height='1'/>"
      "  <rect id='b' width='1' height='1' fill='#123456' style='fill:#abcdef;stroke:none'/>"
      "  <g transform='scale(2)' opacity='.5'><rect id='c' width='1' height='1' fill-opacity='.25'/></g>"
      "</g>"
      "<rect id='d' width='1' height='1' style='fill:none;stroke:#00f;stroke-opacity:.5'/>"
      "<g fill='yellow' color='#808080'><rect id='e' width='1' height='1' stroke='currentColor'/></g>"
      "<use id='u' xlink:href='#dot' fill='red'/><use id='v' xlink:href='#pair' fill='#0000ff'/>"
      "<rect id='hidden' width='1' height='1' display='none'/><g visibility='hidden'><rect width='1' height='1'/></g>"
      "<rect id='nopaint' width='1' height='1' fill='none'/>"
      "<path d='M0 0 L1 0 L1 1 Z' id='p' fill='#123456' stroke-width='4' stroke='#000'/>"));
  std::vector<std::string> got;
  for (const CArtworkShape& s : artwork.shapes) got.push_back(s.id + " " + s.element + ": " + Paint(s.style));
  const std::vector<std::string> expected = {
      "a rect: fill ff0000 evenodd; stroke 0000ff 3 1; opacity 0.5",
      "b rect: fill abcdef evenodd; stroke none; opacity 0.5",
      // The stroke width grows with the scale; opacities multiply down the groups.
      "c rect: fill ff0000 0.25 evenodd; stroke 0000ff 6 1; opacity 0.25",
      "d rect: fill none; stroke 0000ff 1 0.5",
      "e rect: fill ffff00; stroke 808080 1 1",
      // A referenced element's own paint wins over the use's, which it inherits otherwise.
      "u circle: fill 00ff00; stroke none",
      "v-in rect: fill 0000ff; stroke none",
      // A path's data may be read before its other attributes.
      "p path: fill 123456; stroke 000000 4 1",
  };
  EXPECT_EQ(got, expected);
}

// Style sheets as editors write them: element, .class and #id selectors in
// the cascade's order (a rule over a presentation attribute, the element's
// own style over any rule); what the reader does not apply it names.
TEST(ArtworkReaderTest, StyleSheetRulesOfSimpleSelectorsApplyInCascadeOrder) {
  const CArtwork artwork = Read(Svg(
      // The more specific rules come first: the cascade, not the order, puts them last.
      "<style type='text/css'><![CDATA[ /* exported */ #special { fill: #123456 } rect.st1{fill:#00ff00} "
      ".st0{fill:#E30613;} .st1{fill:#1D71B8;stroke:#000;stroke-width:2} "
      "@media print { .st0 { fill: black } } rect:nth-child(2) { fill: pink } ]]></style>"
      "<rect class='st0' width='1' height='1'/>"
      "<rect class='other st1' width='1' height='1' fill='#999999'/>"
      "<circle class='st1' r='1'/>"
      "<rect id='special' class='st0' width='1' height='1' style='stroke:#ff0000'/>"
      "<g><rect class='st0' width='1' height='1' style='fill:#abcdef'/></g>"));
  std::vector<std::string> got;
  for (const CArtworkShape& s : artwork.shapes) got.push_back(Paint(s.style));
  const std::vector<std::string> expected = {
      "fill e30613; stroke none",
      "fill 00ff00; stroke 000000 2 1",
      "fill 1d71b8; stroke 000000 2 1",
      "fill 123456; stroke ff0000 1 1",
      "fill abcdef; stroke none",
  };
  EXPECT_EQ(got, expected);
  const std::vector<std::string> warnings = {
      "style sheet at-rules (@media) are not applied",
      "style sheet rules with the pseudo-class :nth-child() are not applied",
  };
  EXPECT_EQ(artwork.warnings, warnings);
  // Each rule is matched against every element: their number is bounded.
  const CArtwork many = Read(Svg("<style>" + Repeated(".a{fill:red}", 1000) + "#b{fill:blue}</style>"
                                 "<rect id='b' class='a' width='1' height='1'/>"));
  EXPECT_EQ(many.warnings, std::vector<std::string>{"a style sheet past 1000 rules: the rest are not applied"});
  EXPECT_EQ(Paint(many.shapes.at(0).style), "fill ff0000; stroke none");
  // A list of selectors gives an element its declarations once, however
  // many of them match it: 1,000 copies of these would pass the 64 KiB an
  // element may be given.
  const CArtwork listed = Read(Svg("<style>" + Repeated("rect,", 999) + "rect{" + Repeated("fill:#00f;", 1000) +
                                   "}</style><rect width='1' height='1'/>"));
  EXPECT_EQ(Paint(listed.shapes.at(0).style), "fill 0000ff; stroke none");
  // Classes are a set, in a selector as on an element.
  const CArtwork twice = Read(Svg("<style>.c.c{fill:#00f}</style><rect class='c c' width='1' height='1'/>"
                                  "<rect class='c' width='1' height='1'/>"));
  for (const CArtworkShape& shape : twice.shapes) EXPECT_EQ(Paint(shape.style), "fill 0000ff; stroke none");
}

// Selectors as CSS matches them, the cascade's order among rules, style=
// and !important, and the transform property; each case gives the fill of
// every shape, or the elements of the last.
TEST(ArtworkReaderTest, StyleSheetsMatchAndCascadeAsCss) {
  const std::string a = "<rect width='1' height='1'", end = "/>";
  const struct {
    const char* what;
    std::string sheet, body;
    const char* fills;  // each shape's fill, by its first hex digit pair: "00f 0f0"
  } cases[] = {
      {"an element name", "rect{fill:#0000ff}", a + end + "<circle r='1'/>", "0000ff 000000"},
      {"the universal selector", "*{fill:#0000ff}", a + end, "0000ff"},
      {"an attribute present and equal",
       "[data-k]{fill:#0000ff} [data-k='x y']{fill:#00ff00}", a + " data-k=''" + end + a + " data-k='x y'" + end,
       "0000ff 00ff00"},
      {"an attribute's word, start, end, part and language",
       "[data-k~=y]{fill:#000001} [id^=ab]{fill:#000002} [id$=yz]{fill:#000003} [id*=mm]{fill:#000004} "
       "[lang|=en]{fill:#000005}",
       a + " data-k='x y'" + end + a + " id='abc'" + end + a + " id='xyz'" + end + a + " id='ummu'" + end + a +
           " lang='en-GB'" + end + a + " lang='eng'" + end,
       "000001 000002 000003 000004 000005 000000"},
      {"descendants at any depth", "g rect{fill:#0000ff}", "<g><g><g>" + a + end + "</g></g></g>" + a + end,
       "0000ff 000000"},
      {"children only", "g>rect{fill:#0000ff}", "<g>" + a + end + "<g><a>" + a + end + "</a></g></g>",
       "0000ff 000000"},
      {"a descendant through a child that must be checked again",
       "svg > g > g rect{fill:#0000ff}", "<g><g><g>" + a + end + "</g></g></g>", "0000ff"},
      {"first child, last child", "rect:first-child{fill:#0000ff} rect:last-child{stroke:#ff0000}",
       "<g>" + a + end + a + end + a + end + "</g>", "0000ff 000000 000000"},
      {"siblings next and after", "rect+circle{fill:#0000ff} rect~ellipse{fill:#00ff00}",
       a + end + "<circle r='1'/><circle r='1'/><ellipse rx='1' ry='1'/>", "000000 0000ff 000000 00ff00"},
      {"an id over classes, whatever the order", "#i{fill:#00ff00} .c.d{fill:#0000ff}",
       a + " id='i' class='c d'" + end, "00ff00"},
      {"the later of two equal rules", ".c{fill:#00ff00} .c{fill:#0000ff}", a + " class='c'" + end, "0000ff"},
      {"a rule over a presentation attribute, style= over a rule", "rect{fill:#0000ff}",
       a + " fill='#ff0000'" + end + a + " style='fill:#00ff00'" + end, "0000ff 00ff00"},
      {"an important rule over style=, an important style= over it",
       ".c{fill:#0000ff !important} #i{fill:#ff0000}",
       a + " class='c' id='i' style='fill:#00ff00'" + end + a + " class='c' style='fill:#00ff00 ! IMPORTANT'" + end,
       "0000ff 00ff00"},
      {"comments in style=", "", a + " style='/* a */fill: /* b */ #0000ff'" + end, "0000ff"},
      {"pointing at nothing matches nothing", "rect:hover{fill:#ff0000} rect::before{fill:#ff0000}", a + end,
       "000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CArtwork artwork = Read(Svg("<style>" + c.sheet + "</style>" + c.body));
    std::string fills;
    for (const CArtworkShape& shape : artwork.shapes) fills += (fills.empty() ? "" : " ") + Hex(shape.style.fill.rgb);
    EXPECT_EQ(fills, c.fills);
    // The attributes tested, which draw nothing, are named as unknown.
    for (const std::string& warning : artwork.warnings) EXPECT_EQ(warning.find("style"), std::string::npos) << warning;
  }

  // The transform property, in CSS's own syntax, in place of the attribute.
  const struct {
    const char* what;
    std::string svg;
    const char* elements;
  } transforms[] = {
      {"translate and rotate from a rule",
       Svg("<style>rect{transform: translate(10px, 5px) rotate(90deg)}</style><rect width='2' height='1' "
           "transform='scale(100)'/>"),
       "m10,5 l10,7 l9,7 l9,5 h10,5"},
      {"none takes the attribute's away",
       Svg("<rect width='1' height='1' transform='scale(100)' style='transform:none'/>"), "m0,0 l1,0 l1,1 l0,1 h0,0"},
      {"scale, a turn and radians in style=",
       Svg("<rect width='1' height='1' style='transform: scaleX(2) rotate(0.5turn) rotate(3.14159265358979rad)'/>"),
       "m0,0 l2,0 l2,1 l0,1 h0,0"},
  };
  for (const auto& c : transforms) {
    SCOPED_TRACE(c.what);
    const CArtwork artwork = Read(c.svg);
    ASSERT_EQ(artwork.shapes.size(), 1u);
    EXPECT_EQ(Elements(artwork.shapes[0].path), c.elements);
    EXPECT_TRUE(artwork.warnings.empty()) << artwork.warnings.front();
  }
}

// What the reader skips it names, once each; images are named so that
// nothing is dropped unsaid, and text is kept for its layout.
TEST(ArtworkReaderTest, WhatIsSkippedIsNamedOnce) {
  const CArtwork artwork = Read(Svg(
      "<text>Logo</text><text>again</text><image xlink:href='x.png' width='1' height='1'/>"
      "<rect width='1' height='1' style='paint-order:stroke;fill:red' aria-label='x'/>"
      "<rect width='1' height='1' style='paint-order:stroke' fill='url(#g)'/>"
      "<linearGradient id='g'><stop offset='0' stop-color='#336699'/></linearGradient>"
      "<rect width='1' height='1' fill='url(#nothing) #00ff00'/>"
      "<use xlink:href='other.svg#x'/>"));
  const std::vector<std::string> expected = {
      "<image> is not drawn: images are never read",
      "gradients and patterns are painted in the colour of their first stop",
      "references outside the document (files and URLs, the first 'other.svg#x') are never read; what uses them "
      "was skipped",
      "skipped what the reader does not know: property 'paint-order', attribute 'aria-label'",
  };
  EXPECT_EQ(artwork.warnings, expected);
  EXPECT_EQ(artwork.texts.size(), 2u);
  ASSERT_EQ(artwork.shapes.size(), 3u);
  EXPECT_EQ(artwork.shapes[0].style.fill.rgb, 0xff0000u);
  EXPECT_EQ(artwork.shapes[1].style.fill.rgb, 0x336699u);
  EXPECT_EQ(artwork.shapes[2].style.fill.rgb, 0x00ff00u) << "the fallback of a paint server";
  // Eight are named, the rest counted; past a thousand kinds, not told apart.
  for (const auto& [kinds, end] : {std::pair<int, std::string>{10, " and 2 more"}, {1010, " and more than 992 more"}}) {
    std::string attributes;
    for (int i = 0; i < kinds; ++i) attributes += " a" + std::to_string(i) + "='1'";
    const std::string warning = Read(Svg("<rect width='1' height='1'" + attributes + "/>")).warnings.at(0);
    EXPECT_EQ(warning.substr(warning.rfind(" and ")), end) << warning;
  }
}

// Whatever of the structure, geometry and style of a document is not drawn
// as SVG means is named, once however often it stands (each document holds
// its feature twice).
TEST(ArtworkReaderTest, EachUndrawnFeatureIsNamedOnce) {
  const std::string path = "<path d='M0 0 L10 0' stroke='red'";
  const struct {
    const char* feature;
    std::string body;
    const char* warning;
  } cases[] = {
      {"content past a nested viewport", "<svg width='10' height='10'><rect width='20' height='5'/></svg>",
       "what lies past the viewport of a nested <svg>, a <symbol> or a marker is drawn, not cut off at its edge"},
      {"content past a marker's viewport",
       "<marker id='m' markerWidth='1' markerHeight='1'><rect width='5' height='1'/></marker>" + path +
           " marker-end='url(#m)'/>",
       "what lies past the viewport of a nested <svg>, a <symbol> or a marker is drawn, not cut off at its edge"},
      {"an at-rule", "<style>@media print { rect { fill: red } }</style>",
       "style sheet at-rules (@media) are not applied"},
      {"a pseudo-class with arguments", "<style>rect:nth-child(2){fill:red}</style>",
       "style sheet rules with the pseudo-class :nth-child() are not applied"},
      {"another pseudo-class", "<style>rect:checked{fill:red}</style>",
       "style sheet rules with the pseudo-class :checked are not applied"},
      {"an attribute selector of another form", "<style>[a=b c]{fill:red}</style>",
       "style sheet rules with attribute selectors other than"},
      {"a namespace in a selector", "<style>svg|rect{fill:red}</style>", "style sheet rules with selectors with '|'"},
      {"a selector too long", "<style>rect" + std::string(1100, ' ') + ".a{fill:red}</style>",
       "style sheet rules with selectors longer than 1024 bytes are not applied"},
      {"a selector of too many parts", "<style>" + Repeated("g ", 40) + "rect{fill:red}</style>",
       "style sheet rules with selectors of more than 32 parts are not applied"},
      {"transform-origin", "<rect width='1' height='1' style='transform-origin: 50% 50%'/>",
       "the property 'transform-origin' is not applied"},
      {"a transform property in percent", "<rect width='1' height='1' style='transform: translate(10%)'/>",
       "a transform property the reader cannot read ('translate(10%)') is not applied"},
      {"a marker that is no marker", "<g id='g'/>" + path + " marker-end='url(#g)'/>",
       "a marker that refers to '#g', which is no <marker> of the document, is not drawn"},
      {"an orient of no angle", "<marker id='m' orient='sideways'/>" + path + " marker-start='url(#m)'/>",
       "a marker's orient the reader cannot read ('sideways') is taken as 0"},
      {"a marker in another file", path + " marker-end='url(other.svg#m)'/>",
       "references outside the document (files and URLs, the first 'other.svg#m') are never read"},
      {"foreign content", "<foreignObject width='1' height='1'/>", "<foreignObject> is not drawn"},
      {"a use of nothing", "<use href='#nothing'/>",
       "a <use> of '#nothing', which the document does not hold, was skipped"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.feature);
    const CArtwork artwork = Read(Svg(c.body + c.body));
    const auto named = std::count_if(artwork.warnings.begin(), artwork.warnings.end(),
                                     [&](const std::string& w) { return w.find(c.warning) != std::string::npos; });
    EXPECT_EQ(named, 1) << ::testing::PrintToString(artwork.warnings);
  }
}

// Hostile and broken documents are refused with the reason and, where it
// has one, the place; nothing is expanded, fetched or followed in a loop.
TEST(ArtworkReaderTest, BrokenAndHostileDocumentsAreRefusedWithTheReason) {
  std::string laughs = "<?xml version='1.0'?>\n<!DOCTYPE svg [\n<!ENTITY a \"lol\">\n";
  for (int i = 1; i < 10; ++i)
    laughs += "<!ENTITY " + std::string(1, char('a' + i)) + " \"" + Repeated("&" + std::string(1, char('a' + i - 1)) + ";", 10) + "\">\n";
  laughs += "]>\n<svg xmlns='http://www.w3.org/2000/svg'><text>&j;</text></svg>";
  std::string uses = "<defs><rect id='l0' width='1' height='1'/>";
  for (int i = 1; i < 7; ++i)
    uses += "<g id='l" + std::to_string(i) + "'>" + Repeated("<use href='#l" + std::to_string(i - 1) + "'/>", 10) +
            "</g>";
  uses += "</defs><use href='#l6'/>";
  const struct {
    const char* what;
    std::string text;
    const char* error;  // what the reason starts with
  } cases[] = {
      {"an element not closed", "<svg xmlns='http://www.w3.org/2000/svg'>\n  <rect>\n</svg>",
       "line 3, column 6: not well-formed XML: invalid closing tag name"},
      {"text ending inside a tag", "<svg xmlns='http://www.w3.org/2000/svg'><rect width='1", "line 1, column "},
      {"a DTD of its own, the billion laughs", laughs, "line 2, column 15: the document type declares a DTD"},
      {"an entity no DTD declares", Svg("<text>&ent;</text>"), "line 1, column 90: the entity '&ent;' is not expanded"},
      {"a NUL byte", std::string("<svg>\0</svg>", 12), "line 1, column 6: a NUL byte"},
      {"no SVG at all", "<html/>", "no SVG document"},
      {"elements nested too deep", Svg(Repeated("<g>", 300) + Repeated("</g>", 300)),
       "line 1, column 381: elements nest more than 100 deep"},
      {"too many elements", Svg(Repeated("<g/>", nMaxArtworkElements + 1)), "line 1, column "},
      {"uses that multiply past the element limit", Svg(uses), "more than 100000 elements, counting those <use>"},
      {"a use inside what it uses", Svg("<g id='a'><use href='#a'/></g>"),
       "line 1, column 94: a <use> of '#a' refers to itself through its own content"},
      {"a path too long", Svg("<path d='M0 0" + Repeated(" L1 1", nMaxArtworkPathElements) + "'/>"),
       "the shapes have more than 1000000 path elements"},
      {"a document past the size limit", Svg(std::string(nMaxArtworkBytes, ' ')), "the document is larger than 16 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CArtwork artwork;
    std::string error;
    EXPECT_FALSE(ReadArtwork(c.text, artwork, error));
    EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << error;
  }
}

std::string Nested(size_t depth, const std::string& inner) {
  return Repeated("<g>", depth) + inner + Repeated("</g>", depth);
}

// <use> through <use> hops times, each through groups depth deep, down to
// a rectangle: nesting of about hops x depth once each use holds what it
// draws.
std::string UseHops(int hops, size_t depth) {
  std::string defs = "<rect id='l0' width='1' height='1'/>";
  for (int k = 1; k <= hops; ++k)
    defs += "<g id='l" + std::to_string(k) + "'>" + Nested(depth - 1, "<use href='#l" + std::to_string(k - 1) + "'/>") +
            "</g>";
  return Svg("<defs>" + defs + "</defs><use href='#l" + std::to_string(hops) + "'/>");
}

// Files made to crash, stall or swell the reader, each refused at once with
// the limit it passes: nesting counts what each <use> draws as nested in
// it; no declaration hides nesting from the look before the parser, which
// ends each one where the parser does; what style sheets add to one element
// and to all is bounded, and so is all the text the reader parses, that of
// what <use> repeats counted again.
TEST(ArtworkReaderTest, HostileFilesAreRefusedWithTheLimitTheyPass) {
  const std::string rect = "<rect width='1' height='1'/>";
  const std::string blanks = "<defs><path id='l0' d='M0 0" + std::string(250 * 1024, ' ') + " L1 1'/>" +
                             [] {
                               std::string groups;
                               for (int i = 1; i <= 5; ++i)
                                 groups += "<g id='l" + std::to_string(i) + "'>" +
                                           Repeated("<use href='#l" + std::to_string(i - 1) + "'/>", 10) + "</g>";
                               return groups;
                             }() +
                             "</defs><use href='#l5'/>";
  const struct {
    const char* what;
    std::string text;
    const char* error;  // what the reason holds
  } cases[] = {
      {"15 <use> hops through groups 190 deep", UseHops(15, 190), "elements nest more than 100 deep, the most"},
      {"15 <use> hops through groups 90 deep", UseHops(15, 90),
       "elements nest more than 100 deep, counting what each <use> draws as nested in it"},
      {"a quoted '>' in the document type before 2,000 groups", "<!DOCTYPE svg \">\n" + Svg(Nested(2000, rect)),
       "line 1, column 16: a '>' inside a quoted literal of the document type"},
      {"a quoted '>' in a declaration of no kind XML has", "<!doctype svg \">" + Svg(Nested(2000, rect)),
       "elements nest more than 100 deep, the most"},
      {"a quoted '>' in a processing instruction", "<?pi \">?>" + Svg(Nested(2000, rect)),
       "elements nest more than 100 deep, the most"},
      {"a quote in a comment", "<!-- \" -->" + Svg(Nested(2000, rect)), "elements nest more than 100 deep, the most"},
      {"a quote in a CDATA section", Svg("<![CDATA[ \" ]]>" + Nested(2000, rect)),
       "elements nest more than 100 deep, the most"},
      {"a document type of its own in quotes", "<!DOCTYPE svg \"[\">" + Svg(rect), "declares a DTD of its own"},
      {"1,000 selectors x a 10 KB body x 2,000 rects",
       Svg("<style>" + Repeated("rect.a,", 999) + "rect{" + Repeated("fill:red;", 1138) + "}</style>" +
           Repeated(rect, 2000)),
       "the style sheets give the elements more than 16 MiB of declarations in all, the most the reader takes"},
      {"one 400 KB rule x 3,000 <g/>", Svg("<style>g{" + Repeated("fill:red;", 45512) + "}</style>" +
                                           Repeated("<g/>", 3000)),
       ": the style sheets give this <g> more than 64 KiB of declarations, the most the reader takes"},
      {"a <use> re-parsing 250 KB of blanks 100,000 times", Svg(blanks),
       "the attributes to read come to more than 32 MiB, counting those of what <use> repeats"},
      {"<use> through <use> 17 deep", UseHops(17, 2), "<use> refers through <use> more than 16 deep"},
      {"a <use> loop that a group closes",
       Svg("<defs><g id='p'><g id='s'><use href='#p'/></g></g></defs><use href='#s'/>"),
       "line 1, column 110: a <use> of '#p' refers to itself through its own content"},
      {"a <use> loop inside a marker",
       Svg("<marker id='m'><g id='g'><use href='#g'/></g></marker><path d='M0 0 L1 1' marker-end='url(#m)'/>"),
       "a <use> of '#g' refers to itself through its own content"},
      {"100,001 markers", Svg("<marker id='m'/><path marker-mid='url(#m)' d='M0 0" +
                              Repeated(" l1 0", 100002) + "'/>"),
       "the shapes have more than 100000 markers, the most the reader takes"},
      {"markers drawing 100,001 elements",
       Svg("<marker id='m'>" + Repeated("<g/>", 1000) + "</marker><path marker-mid='url(#m)' d='M0 0" +
           Repeated(" l1 0", 102) + "'/>"),
       "the markers draw more than 100000 elements in all, the most the reader takes"},
      {"a selector that fails through 20 of 90 levels of groups",
       Svg("<style>a " + Repeated("g ", 20) + "rect{fill:red}</style>" + Nested(90, rect)),
       "matching the style sheets' selectors takes more than 50000000 steps, the most the reader takes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CArtwork artwork;
    std::string error;
    EXPECT_FALSE(ReadArtwork(c.text, artwork, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// The converse: what comments, processing instructions, CDATA sections and
// quoted values hold is no markup, however many tags it spells.
TEST(ArtworkReaderTest, TagsInsideDeclarationsAndValuesAreNotCounted) {
  const std::string tags = Repeated("<g>", 300);
  const std::string rect = "<rect width='1' height='1'/>";
  const std::string cases[] = {
      "<!-- " + tags + " -->" + Svg(rect),
      "<?pi " + tags + " ?>" + Svg(rect),
      "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" 'x'>" + Svg("<![CDATA[" + tags + "]]>" + rect),
      Svg("<rect width='1' height='1' data-x='" + tags + "' data-y=\"'>" + tags + "\"/>"),
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 60));
    EXPECT_EQ(Read(text).shapes.size(), 1u);
  }
}

// The deepest nesting the limits allow, <use> on the way down, takes about
// half a megabyte of stack in the optimised build: it reads on a thread of
// 1 MB, an eighth of the usual stack, and one level more is refused.
TEST(ArtworkReaderTest, TheDeepestNestingAllowedReadsOnAnEighthOfTheUsualStack) {
  // The root, ten chains of groups each ending in a <use> of the next, the
  // use that starts them, and the path at the bottom.
  auto deepest = [](int depth) {
    const int chains = depth - 3;
    std::string defs = "<path id='l0' style='fill:#123456;stroke:red' d='M0 0 A5 5 0 0 1 10 0 Z'/>";
    for (int k = 1; k <= 10; ++k) {
      const int levels = chains / 10 + (k == 10 ? chains % 10 : 0);
      defs += "<g id='l" + std::to_string(k) + "'>" +
              Nested(levels - 2, "<use href='#l" + std::to_string(k - 1) + "'/>") + "</g>";
    }
    return Svg("<defs>" + defs + "</defs><use href='#l10'/>");
  };
  struct CRead {
    std::string text;
    bool bRead = false;
    std::string error;
    std::size_t shapes = 0;
  } reads[] = {{deepest(nMaxArtworkDepth), false, "", 0}, {deepest(nMaxArtworkDepth + 1), false, "", 0}};
  for (CRead& read : reads) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 1024 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* argument) -> void* {
                    CRead& r = *static_cast<CRead*>(argument);
                    CArtwork artwork;
                    r.bRead = ReadArtwork(r.text, artwork, r.error);
                    r.shapes = artwork.shapes.size();
                    return nullptr;
                  },
                  &read),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
  }
  EXPECT_TRUE(reads[0].bRead) << reads[0].error;
  EXPECT_EQ(reads[0].shapes, 1u);
  EXPECT_FALSE(reads[1].bRead);
  EXPECT_EQ(reads[1].error, "line 1, column 90: elements nest more than " + std::to_string(nMaxArtworkDepth) +
                                " deep, counting what each <use> draws as nested in it, the most the reader takes");
}

// The reading keeps to the deadline of the render it is for: a read whose
// deadline has passed, or that another thread has cancelled, stops where
// it stands (here in the traversal, the document having no style sheet),
// and says so.
TEST(ArtworkReaderTest, AReadStopsOnceItsDeadlinePassesOrItIsCancelled) {
  const std::string text = Svg("<rect width='1' height='1'/>");
  const std::atomic<bool> cancel{true};
  const CRunDeadline passed{std::chrono::steady_clock::now()};
  const CRunDeadline cancelled{std::chrono::steady_clock::now() + std::chrono::hours(1), &cancel};
  for (const CRunDeadline* deadline : {&passed, &cancelled}) {
    CArtwork artwork;
    std::string error;
    EXPECT_FALSE(ReadArtwork(text, artwork, error, deadline));
    EXPECT_EQ(error, "the reading was abandoned: it ran past its time or was cancelled");
    EXPECT_TRUE(deadline->Passed());
  }
  const CRunDeadline later{std::chrono::steady_clock::now() + std::chrono::hours(1)};
  CArtwork artwork;
  std::string error;
  EXPECT_TRUE(ReadArtwork(text, artwork, error, &later)) << error;
}

// A negative stroke width is an error, which leaves the width as if none
// were given: the one inherited, or 1 where there is none to inherit.
TEST(ArtworkReaderTest, ANegativeStrokeWidthLeavesTheWidthInherited) {
  const struct {
    std::string width;  // attributes of the rectangle
    double inGroup;     // the width inside a group of width 10
    double alone;
  } cases[] = {
      {"stroke-width='-2'", 10, 1},
      {"style='stroke-width:-2'", 10, 1},
      {"stroke-width='-2%'", 10, 1},
      {"stroke-width='-2' style='stroke-width:6'", 6, 6},
      {"stroke-width='-0'", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    const CArtwork artwork =
        Read(Svg("<g stroke='red' stroke-width='10'><rect width='1' height='1' " + c.width +
                 "/></g><rect stroke='red' width='1' height='1' " + c.width + "/>"));
    ASSERT_EQ(artwork.shapes.size(), 2u);
    EXPECT_EQ(artwork.shapes[0].style.strokeWidth, c.inGroup);
    EXPECT_EQ(artwork.shapes[1].style.strokeWidth, c.alone);
  }
  EXPECT_EQ(Read(Svg("<rect stroke='red' stroke-width='-1' width='1' height='1'/>")).warnings,
            std::vector<std::string>{"skipped what the reader does not know: a negative 'stroke-width'"});
}

// The preview cuts the bent path back by subpath counts: each shape gets its
// own subpaths in order, the move to the current point that ends a run goes,
// and a path cut short leaves the shapes after the cut without elements.
TEST(ArtworkPaintTest, TheBentPathIsSplitBackBySubpathCount) {
  const std::vector<HOSTPATH> bent = {MakeElement('m', 0, 0), MakeElement('l', 1, 0), MakeElement('h', 0, 0),
                                      MakeElement('m', 5, 5), MakeElement('l', 6, 6), MakeElement('m', 7, 7),
                                      MakeElement('l', 8, 8), MakeElement('m', 9, 9), MakeElement('l', 9, 10),
                                      MakeElement('m', 20, 20)};
  const auto pieces = SplitBySubpaths(bent, {1, 2, 1});
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(Elements(pieces[0]), "m0,0 l1,0 h0,0");
  EXPECT_EQ(Elements(pieces[1]), "m5,5 l6,6 m7,7 l8,8");
  EXPECT_EQ(Elements(pieces[2]), "m9,9 l9,10");
  const auto cut = SplitBySubpaths({bent.begin(), bent.begin() + 5}, {1, 2, 1});
  EXPECT_EQ(Elements(cut[1]), "m5,5 l6,6");
  EXPECT_TRUE(cut[2].empty());
  // A shape of no subpaths takes none.
  EXPECT_EQ(Elements(SplitBySubpaths(bent, {1, 0, 2})[2]), "m5,5 l6,6 m7,7 l8,8");
}

TEST(ArtworkPaintTest, TheBoxIsRewrittenInTheStringAndMeasuredAsTheCommandMeasures) {
  EXPECT_EQ(WithSize("200 100;;();SlantUp;.5", 0, 200, 50), "200 50;;();SlantUp;.5");
  EXPECT_EQ(WithSize("  1e2 7", 2, 100, 200.5), "  100 200.5");
  // Moves, line ends and control points count; curve ends and closes do not.
  const CRealRect bounds = PathBounds({MakeElement('m', 1, 0), MakeElement('l', 4, 1), MakeElement('1', 2, -3),
                                       MakeElement('2', 3, 2), MakeElement('c', 9, 9), MakeElement('h', -5, 5)});
  EXPECT_EQ(bounds.left, 1);
  EXPECT_EQ(bounds.right, 4);
  EXPECT_EQ(bounds.top, 2);
  EXPECT_EQ(bounds.bottom, -3);
  EXPECT_GT(PathBounds({MakeElement('c', 1, 1)}).left, PathBounds({MakeElement('c', 1, 1)}).right) << "empty";
}

// Real SVG files that Debian's packages install, icons for the most part:
// each is read or refused with a reason, and none brings the reader down.
// A spread of at most 1500 of them keeps it to about a second.
TEST(ArtworkSweepTest, InstalledSvgFilesAreReadOrRefusedWithAReason) {
  std::vector<std::string> files;
  std::function<void(const std::string&)> walk = [&](const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (const dirent* entry = readdir(d)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      const std::string path = dir + "/" + name;
      struct stat st;
      if (lstat(path.c_str(), &st) != 0) continue;
      if (S_ISDIR(st.st_mode)) walk(path);
      else if (S_ISREG(st.st_mode) && name.size() > 4 && name.compare(name.size() - 4, 4, ".svg") == 0)
        files.push_back(path);
    }
    closedir(d);
  };
  walk("/usr/share/icons");
  walk("/usr/share/inkscape");
  std::sort(files.begin(), files.end());
  if (files.empty()) GTEST_SKIP() << "no SVG files installed";
  const size_t step = std::max<size_t>(1, files.size() / 1500);
  size_t read = 0, refused = 0, shapes = 0;
  for (size_t i = 0; i < files.size(); i += step) {
    std::ifstream in(files[i], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    CArtwork artwork;
    std::string error;
    if (ReadArtwork(text.str(), artwork, error)) {
      ++read;
      shapes += artwork.shapes.size();
    } else {
      ++refused;
      EXPECT_FALSE(error.empty()) << files[i] << " was refused without a reason";
    }
  }
  std::printf("%zu files read (%zu shapes), %zu refused\n", read, shapes, refused);
  EXPECT_GT(read, 10 * refused) << "most real files are read";
  EXPECT_GT(shapes, read) << "real files have shapes";
}

}  // namespace
