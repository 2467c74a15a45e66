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
#include "artwork/css.h"
#include "artwork/gradient.h"
#include "artwork/paint.h"
#include "artwork/svgz.h"

#include <zlib.h>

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
  // The opacity is the group's, which the marker's content is drawn in.
  EXPECT_EQ(Paint(inherited.shapes[1].style), "fill 0000ff; stroke none");
  ASSERT_GE(inherited.shapes[1].group, 0);
  EXPECT_EQ(inherited.shapes[1].group, inherited.shapes[0].group);
  EXPECT_EQ(inherited.groups[std::size_t(inherited.shapes[1].group)].opacity, .5);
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
  for (const CArtworkShape& s : artwork.shapes) {
    // The opacity each shape shows with: its own and its groups'.
    CArtworkStyle style = s.style;
    for (int group = s.group; group >= 0; group = artwork.groups[std::size_t(group)].parent)
      style.opacity *= artwork.groups[std::size_t(group)].opacity;
    got.push_back(s.id + " " + s.element + ": " + Paint(style));
  }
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
      "references outside the document (files and URLs, the first 'x.png') are never read; what uses them was "
      "skipped",
      "a paint that refers to '#nothing', which is no gradient or pattern of the document, is painted in the "
      "fallback colour given with it, or not at all",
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

// Colours in every form CSS Color 4 writes an sRGB colour, as a fill; one
// that cannot be read leaves the inherited black, named.
TEST(ArtworkReaderTest, EveryCssColourFormPaintsItsColourAndAlpha) {
  const struct {
    const char* value;
    std::uint32_t rgb;
    double alpha;
  } cases[] = {
      {"transparent", 0x000000, 0},
      {"rgba(255,0,0,.5)", 0xff0000, .5},
      {"rgb(0 128 0 / 50%)", 0x008000, .5},
      {"rgb(100%, 50%, 0%)", 0xff8000, 1},
      {"rgb(2.5e2 0 0)", 0xfa0000, 1},
      {"hsl(120, 100%, 25%)", 0x008000, 1},
      {"hsla(240 100% 50% / 25%)", 0x0000ff, .25},
      {"hsl(0.5turn 100% 50%)", 0x00ffff, 1},
      {"#0F08", 0x00ff00, 0x88 / 255.0},
      {"#11223344", 0x112233, 0x44 / 255.0},
      {"RED", 0xff0000, 1},
      {"LightGoldenRodYellow", 0xfafad2, 1},
      {"rebeccapurple", 0x663399, 1},
      {"currentColor", 0x0000ff, .5},
      {"rgb(1 2)", 0x000000, 1},
  };
  for (const auto& c : cases) {
    const CArtwork artwork =
        Read(Svg("<g color='rgba(0,0,255,.5)'><rect width='1' height='1' fill='" + std::string(c.value) + "'/></g>"));
    ASSERT_EQ(artwork.shapes.size(), 1u) << c.value;
    EXPECT_EQ(Hex(artwork.shapes[0].style.fill.rgb), Hex(c.rgb)) << c.value;
    EXPECT_NEAR(artwork.shapes[0].style.fill.alpha, c.alpha, 1e-9) << c.value;
  }
  EXPECT_EQ(Read(Svg("<rect width='1' height='1' style='fill:rgb(1 2)'/>")).warnings,
            std::vector<std::string>{"skipped what the reader does not know: a value of 'fill' it cannot read"});
}

// Gradients stay gradients: their geometry in the box or user space, their
// transform, spread and focus, stops and attributes through hrefs, stop
// colours in any form with their opacity; a fallback does not beat a
// gradient, and what is no gradient paints the fallback or nothing.
TEST(ArtworkReaderTest, GradientsKeepTheirGeometryStopsAndSpread) {
  const CArtwork artwork = Read(Svg(
      "<defs><linearGradient id='base' x1='0' x2='0' y2='1' spreadMethod='reflect'>"
      "<stop offset='0' stop-color='green'/><stop offset='50%' stop-color='rgba(255,0,0,.5)' stop-opacity='.5'/>"
      "<stop offset='.25' style='stop-color:hsl(240 100% 50%)'/></linearGradient>"
      "<linearGradient id='moved' href='#base' gradientTransform='translate(.5 0)'/>"
      "<radialGradient id='round' xlink:href='#base' gradientUnits='userSpaceOnUse' cx='5' cy='6' r='7' fx='4' "
      "fr='1'/>"
      "<linearGradient id='one'><stop stop-color='#123456'/></linearGradient><linearGradient id='none'/>"
      "<rect id='notpaint' width='1' height='1'/></defs>"
      "<rect id='a' x='10' y='20' width='100' height='50' fill='url(#moved) red'/>"
      "<rect id='b' width='1' height='1' transform='scale(2)' stroke='url(#round)'/>"
      "<rect id='c' width='1' height='1' fill='url(#one)'/>"
      "<rect id='d' width='1' height='1' fill='url(#none)' stroke='black'/>"
      "<rect id='e' width='1' height='1' fill='url(#notpaint) #00ff00'/>"
      "<rect id='f' width='1' height='1' fill='url(#notpaint)' stroke='blue'/>"));
  ASSERT_EQ(artwork.shapes.size(), 6u);
  const CArtworkPaint& a = artwork.shapes[0].style.fill;
  ASSERT_TRUE(a.gradient) << "the fallback colour does not beat a gradient";
  EXPECT_FALSE(a.gradient->bRadial);
  EXPECT_EQ(a.gradient->spread, ESpread::reflect);
  std::vector<std::string> stops;
  for (const CArtworkStop& stop : *a.gradient->stops)
    stops.push_back(std::to_string(stop.offset).substr(0, 4) + " " + Hex(stop.rgb) + " " +
                    std::to_string(stop.opacity).substr(0, 4));
  // An offset below the one before it is raised to it.
  EXPECT_EQ(stops, (std::vector<std::string>{"0.00 008000 1.00", "0.50 ff0000 0.25", "0.50 0000ff 1.00"}));
  // The axis from (0, 0) to (0, 1) of the box, moved by half its width.
  const std::array<CPathPoint, 3> axis = GradientFrame(*a.gradient);
  EXPECT_NEAR(axis[0].x, 60, 1e-9);
  EXPECT_NEAR(axis[0].y, 20, 1e-9);
  EXPECT_NEAR(axis[1].x, 60, 1e-9);
  EXPECT_NEAR(axis[1].y, 70, 1e-9);
  const CArtworkPaint& b = artwork.shapes[1].style.stroke;
  ASSERT_TRUE(b.gradient);
  EXPECT_TRUE(b.gradient->bRadial);
  EXPECT_EQ(b.gradient->cx, 5);
  EXPECT_EQ(b.gradient->fx, 4);
  EXPECT_EQ(b.gradient->fy, 6) << "the focus is the centre where not given";
  EXPECT_EQ(b.gradient->fr, 1);
  EXPECT_EQ(GradientFrame(*b.gradient)[0].x, 10) << "in the user space of the shape, its transform and all";
  EXPECT_EQ(Paint(artwork.shapes[2].style), "fill 123456; stroke none") << "a gradient of one stop";
  EXPECT_EQ(Paint(artwork.shapes[3].style), "fill none; stroke 000000 1 1") << "a gradient of no stops";
  EXPECT_EQ(Paint(artwork.shapes[4].style), "fill 00ff00; stroke none") << "no paint server: the fallback";
  EXPECT_EQ(Paint(artwork.shapes[5].style), "fill none; stroke 0000ff 1 1") << "no paint server, no fallback";
}

// Dashes, caps, joins and miter limits are kept; a stroke under a skew gets
// a pen of that shape, and a non-scaling one keeps its width.
TEST(ArtworkReaderTest, StrokesKeepTheirDashesCapsJoinsAndPen) {
  const CArtwork artwork = Read(Svg(
      "<g transform='scale(2)' stroke='black' stroke-dasharray='1,2 3' stroke-linecap='round'>"
      "<path id='a' d='M0 0 L1 0' stroke-dashoffset='1' style='stroke-linejoin:bevel;stroke-miterlimit:8'/>"
      "<path id='b' d='M0 0 L1 0' stroke-dasharray='0 0' vector-effect='non-scaling-stroke' stroke-width='3'/>"
      "<path id='c' d='M0 0 L1 0' transform='skewX(45)' stroke-dasharray='none' stroke-miterlimit='.5'/></g>"));
  ASSERT_EQ(artwork.shapes.size(), 3u);
  const CArtworkStyle& a = artwork.shapes[0].style;
  EXPECT_EQ(a.dashes, (std::vector<double>{2, 4, 6, 2, 4, 6})) << "an odd list repeated, scaled with the transform";
  EXPECT_EQ(a.dashOffset, 2);
  EXPECT_EQ(a.cap, ELineCap::round);
  EXPECT_EQ(a.join, ELineJoin::bevel);
  EXPECT_EQ(a.miterLimit, 8);
  EXPECT_EQ(a.strokeWidth, 2);
  const CArtworkStyle& b = artwork.shapes[1].style;
  EXPECT_TRUE(b.dashes.empty()) << "dashes that are all zero are solid";
  EXPECT_TRUE(b.bNonScalingStroke);
  EXPECT_EQ(b.strokeWidth, 3);
  const CArtworkStyle& c = artwork.shapes[2].style;
  EXPECT_TRUE(c.dashes.empty());
  EXPECT_EQ(c.miterLimit, 4) << "a limit below 1 leaves the one inherited";
  EXPECT_EQ(c.strokeWidth, 2) << "a skew keeps the area";
  EXPECT_NEAR(c.pen.c, 1, 1e-12) << "the pen is skewed as the shape is";
  EXPECT_EQ(c.pen.a, 1);
}

// CSS writes numbers with exponents, in style= and in style sheets alike;
// the reader takes them there as it does in attributes.
TEST(ArtworkReaderTest, NumbersWithExponentsReadInStylesAsInAttributes) {
  const CArtwork artwork = Read(Svg(
      "<style>#b { stroke-width: 25E-1 }</style>"
      "<path id='a' d='M0 0 L1 0' stroke='black' style='stroke-width:2.5e0;stroke-miterlimit:8E+0;"
      "stroke-dashoffset:1e1;stroke-dasharray:1e0,2E0 3;fill:#1e3e4a'/>"
      "<path id='b' d='M0 0 L1 0' stroke='black'/>"
      "<path id='c' d='M0 0 L1 0' stroke='black' style='stroke-width:2.35099e-37'/>"
      "<path id='d' d='M0 0 L1 0' stroke='black' style='stroke-width:2em'/>"));
  ASSERT_EQ(artwork.shapes.size(), 4u);
  const CArtworkStyle& a = artwork.shapes[0].style;
  EXPECT_EQ(a.strokeWidth, 2.5);
  EXPECT_EQ(a.miterLimit, 8);
  EXPECT_EQ(a.dashOffset, 10);
  EXPECT_EQ(a.dashes, (std::vector<double>{1, 2, 3, 1, 2, 3}));
  EXPECT_EQ(artwork.shapes[1].style.strokeWidth, 2.5) << "from the style sheet";
  EXPECT_NEAR(artwork.shapes[2].style.strokeWidth, 2.35099e-37, 1e-42);
  EXPECT_EQ(artwork.shapes[3].style.strokeWidth, 32) << "2em is 2 and a unit, no exponent";
  for (const std::string& warning : artwork.warnings) ADD_FAILURE() << warning;
}

TEST(ArtworkReaderTest, OnlyValuesOfNumbersAndLengthsLoseTheirExponents) {
  const struct {
    const char* value;
    const char* plain;
  } cases[] = {
      {"2.5e0", "2.5"},          {"-1.5E-2px", "-0.015px"}, {"1e3 2e-1,3", "1000 0.2,3"},
      {".5e1%", "5%"},           {"2em", "2em"},            {"#1e3e4a", "#1e3e4a"},
      {"url(#a1e2)", "url(#a1e2)"}, {"1e999", "1e999"},     {"1e41", "1e41"},
      {"1e40", "10000000000000000000000000000000000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithoutExponents(c.value), c.plain) << c.value;
}

// Clips are read in the user space of what they clip, or in its box, with
// their clip rule and their own clip; an element with a clip, an opacity
// (a group's), a blend mode or isolation is a group of its own.
TEST(ArtworkReaderTest, ClipsAndGroupsAreReadWithWhatTheyHold) {
  const CArtwork artwork = Read(Svg(
      "<clipPath id='c'><rect width='10' height='10' fill='none'/></clipPath>"
      "<clipPath id='b' clipPathUnits='objectBoundingBox' clip-path='url(#c)'>"
      "<rect x='.25' width='.5' height='1' clip-rule='evenodd'/></clipPath>"
      "<g opacity='.5' style='mix-blend-mode:multiply;isolation:isolate' clip-path='url(#c)' transform='translate(1 "
      "0)'><rect id='a' width='100' height='100'/><rect id='a2' width='1' height='1'/></g>"
      "<rect id='s' x='20' y='20' width='40' height='20' opacity='.25' clip-path='url(#b)'/>"
      "<rect id='plain' width='1' height='1'/>"));
  ASSERT_EQ(artwork.shapes.size(), 4u);
  ASSERT_EQ(artwork.groups.size(), 2u);
  const CArtworkGroup& g = artwork.groups[0];
  EXPECT_EQ(g.opacity, .5);
  EXPECT_EQ(g.blend, "multiply");
  EXPECT_TRUE(g.bIsolate);
  EXPECT_EQ(artwork.shapes[0].group, 0);
  EXPECT_EQ(artwork.shapes[1].group, 0);
  EXPECT_EQ(artwork.shapes[0].style.opacity, 1);
  ASSERT_GE(g.clip, 0);
  ASSERT_EQ(artwork.clips[std::size_t(g.clip)].shapes.size(), 1u);
  EXPECT_EQ(Elements(artwork.clips[std::size_t(g.clip)].shapes[0].path), "m1,0 l11,0 l11,10 l1,10 h1,0")
      << "in the group's user space";
  const CArtworkGroup& own = artwork.groups[std::size_t(artwork.shapes[2].group)];
  EXPECT_EQ(own.opacity, 1) << "a shape's opacity stays its own";
  EXPECT_EQ(artwork.shapes[2].style.opacity, .25);
  ASSERT_GE(own.clip, 0);
  const CArtworkClip& inBox = artwork.clips[std::size_t(own.clip)];
  ASSERT_EQ(inBox.shapes.size(), 1u);
  EXPECT_TRUE(inBox.shapes[0].style.bEvenOdd);
  const CRealRect box = PathBounds(inBox.shapes[0].path);
  EXPECT_NEAR(box.left, 30, 1e-9);
  EXPECT_NEAR(box.right, 50, 1e-9);
  EXPECT_NEAR(box.bottom, 20, 1e-9);
  EXPECT_NEAR(box.top, 40, 1e-9);
  ASSERT_GE(inBox.clip, 0) << "the clip's own clip";
  EXPECT_EQ(Elements(artwork.clips[std::size_t(inBox.clip)].shapes[0].path), "m0,0 l10,0 l10,10 l0,10 h0,0");
  EXPECT_EQ(artwork.shapes[3].group, -1);
}

// A shape that reaches past a nested viewport is cut off at its edge, and
// at the edges of the viewports around it, each a group; one inside keeps
// its group, and overflow='visible' lets it reach out. A symbol's instance
// is a viewport too, as SVG and Chromium have it (librsvg draws it whole).
TEST(ArtworkReaderTest, WhatReachesPastANestedViewportIsCutOffAtItsEdge) {
  const CArtwork artwork = Read(Svg(
      "<svg x='5' y='5' width='20' height='10'><rect id='in' width='2' height='2'/>"
      "<svg x='10' width='20' height='20'><rect id='out' width='30' height='3'/></svg></svg>"
      "<svg width='5' height='5' overflow='visible'><rect id='shown' width='9' height='9'/></svg>"
      "<symbol id='y' viewBox='0 0 10 10'><circle cx='5' cy='5' r='8'/></symbol>"
      "<use href='#y' x='50' width='20' height='20'/>"));
  ASSERT_EQ(artwork.shapes.size(), 4u);
  ASSERT_GE(artwork.shapes[3].group, 0) << "the symbol's circle";
  EXPECT_EQ(Elements(artwork.clips[std::size_t(artwork.groups[std::size_t(artwork.shapes[3].group)].clip)].shapes[0].path),
            "m50,0 l70,0 l70,20 l50,20 h50,0");
  EXPECT_EQ(artwork.shapes[0].group, -1) << "inside its viewport";
  EXPECT_EQ(artwork.shapes[2].group, -1) << "overflow visible";
  ASSERT_GE(artwork.shapes[1].group, 0);
  const CArtworkGroup& inner = artwork.groups[std::size_t(artwork.shapes[1].group)];
  EXPECT_EQ(inner.opacity, 1);
  ASSERT_GE(inner.clip, 0);
  ASSERT_EQ(artwork.clips[std::size_t(inner.clip)].shapes.size(), 1u);
  EXPECT_EQ(Elements(artwork.clips[std::size_t(inner.clip)].shapes[0].path), "m15,5 l35,5 l35,25 l15,25 h15,5")
      << "the inner viewport, in the root's space";
  ASSERT_GE(inner.parent, 0);
  const CArtworkGroup& outer = artwork.groups[std::size_t(inner.parent)];
  EXPECT_EQ(outer.parent, -1);
  ASSERT_GE(outer.clip, 0);
  EXPECT_EQ(Elements(artwork.clips[std::size_t(outer.clip)].shapes[0].path), "m5,5 l25,5 l25,15 l5,15 h5,5");
  for (const std::string& warning : artwork.warnings) ADD_FAILURE() << warning;
}

// Text stands in the group it is drawn in, its opacity the group's; what a
// mask draws of text through a group is left out and named as text in a
// mask is.
TEST(ArtworkReaderTest, TextIsKeptInItsGroupAndLeftOutOfMasks) {
  const CArtwork artwork = Read(Svg("<g opacity='.5'><text>a</text></g>"
                                    "<mask id='m'><g><text>b</text></g></mask>"
                                    "<rect width='1' height='1' mask='url(#m)'/>"));
  ASSERT_EQ(artwork.texts.size(), 1u);
  ASSERT_GE(artwork.texts[0].group, 0);
  EXPECT_EQ(artwork.groups[std::size_t(artwork.texts[0].group)].opacity, .5);
  EXPECT_EQ(artwork.texts[0].runs.at(0).text, "a");
  EXPECT_EQ(std::count(artwork.warnings.begin(), artwork.warnings.end(), "<text> in a <mask> is not drawn"), 1);
}

// A mask holds its shapes in their paint, in the user space of what it
// masks or in its box, and says whether its light or its alpha counts.
TEST(ArtworkReaderTest, MasksHoldTheirShapesInTheirPaint) {
  const CArtwork artwork = Read(Svg(
      "<mask id='m' maskContentUnits='objectBoundingBox' style='mask-type:alpha'>"
      "<g fill='#808080'><rect width='.5' height='1'/></g><use href='#dot'/></mask>"
      "<defs><circle id='dot' r='1' fill='white'/></defs>"
      "<g mask='url(#m)'><rect id='a' x='10' y='10' width='20' height='10'/></g>"));
  ASSERT_EQ(artwork.shapes.size(), 1u);
  ASSERT_EQ(artwork.groups.size(), 1u);
  ASSERT_EQ(artwork.groups[0].mask, 0);
  const CArtworkMask& mask = artwork.masks[0];
  EXPECT_TRUE(mask.bAlpha);
  ASSERT_EQ(mask.shapes.size(), 2u);
  EXPECT_EQ(Elements(mask.shapes[0].path), "m10,10 l20,10 l20,20 l10,20 h10,10") << "in the box";
  EXPECT_EQ(Paint(mask.shapes[0].style), "fill 808080; stroke none");
  EXPECT_EQ(mask.shapes[0].group, -1);
  EXPECT_EQ(Paint(mask.shapes[1].style), "fill ffffff; stroke none") << "what a use draws in it";
}

// A PNG of 4 by 2 pixels, red at the left and blue at the right.
const char* const szTinyPng =
    "iVBORw0KGgoAAAANSUhEUgAAAAQAAAACCAIAAADwyuo0AAAABmJLR0QA/wD/AP+gvaeTAAAAGUlEQVQImWP8z8DAwMDAyPCfgYGBiQEJAAAqNwIDLyEf5gAAAABJRU5ErkJggg==";

// An embedded image is a shape of the rectangle it fills, fitted to its
// viewport as preserveAspectRatio says; what is not a PNG or JPEG in a
// data: URL is named and not drawn.
TEST(ArtworkReaderTest, EmbeddedImagesArePlacedInTheirViewport) {
  const std::string png = std::string("data:image/png;base64,") + szTinyPng;
  const CArtwork artwork = Read(Svg(
      "<image id='i' width='100' height='100' href='" + png + "'/>"
      "<image x='10' width='100' height='100' preserveAspectRatio='none' opacity='.5' xlink:href='" + png + "'/>"
      "<image width='100' height='100' preserveAspectRatio='xMinYMax meet' href='" + png + "'/>"));
  ASSERT_EQ(artwork.shapes.size(), 3u);
  ASSERT_TRUE(artwork.shapes[0].image);
  EXPECT_EQ(artwork.shapes[0].image->width, 4);
  EXPECT_EQ(artwork.shapes[0].image->height, 2);
  EXPECT_EQ(artwork.shapes[0].image, artwork.shapes[1].image) << "one data: URL read once";
  EXPECT_EQ(Elements(artwork.shapes[0].path), "m0,25 l100,25 l100,75 l0,75 h0,25");
  EXPECT_EQ(Elements(artwork.shapes[1].path), "m10,0 l110,0 l110,100 l10,100 h10,0");
  EXPECT_EQ(artwork.shapes[1].style.opacity, .5);
  EXPECT_EQ(Elements(artwork.shapes[2].path), "m0,50 l100,50 l100,100 l0,100 h0,50");
  EXPECT_EQ(std::count(artwork.warnings.begin(), artwork.warnings.end(),
                       "embedded images are drawn straight, placed by where their corners are bent to; they are not "
                       "bent"),
            1);
  // A PNG's header that claims 5000 by 5000 pixels.
  const std::string huge = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAE4gAABOI";
  const struct {
    std::string href, warning;
  } refused[] = {
      {"pic.png", "references outside the document (files and URLs, the first 'pic.png') are never read; what uses "
                  "them was skipped"},
      {"data:image/gif;base64,R0lGODlhAQABAAAAACw=", "an <image> is not drawn: only PNG and JPEG images are drawn"},
      {"data:image/png,raw", "an <image> is not drawn: only images in base64 are read"},
      {"data:image/png;base64,AAAA", "an <image> is not drawn: an image whose bytes are no PNG file"},
      {"data:image/jpeg;base64,%%%", "an <image> is not drawn: an image whose base64 cannot be read"},
      {huge, "an <image> is not drawn: an image of more than " + std::to_string(nMaxImagePixels / (1024 * 1024)) +
                 " Mi pixels, the most the reader takes"},
  };
  for (const auto& c : refused) {
    const CArtwork none = Read(Svg("<image width='1' height='1' href='" + c.href + "'/>"));
    EXPECT_TRUE(none.shapes.empty()) << c.href;
    EXPECT_EQ(none.warnings, std::vector<std::string>{c.warning}) << c.href;
  }
}

// What the reader does not draw of paint is named, one fixture to each.
TEST(ArtworkReaderTest, EachPaintFeatureNotDrawnIsNamed) {
  const std::string rect = "<rect width='1' height='1' ";
  std::string manyStops, manyDashes;
  for (std::size_t i = 0; i <= nMaxGradientStops; ++i) manyStops += "<stop offset='1'/>";
  for (std::size_t i = 0; i <= nMaxDashes; ++i) manyDashes += "1 ";
  std::string chain;
  for (int i = 0; i <= nMaxGradientHops + 1; ++i)
    chain += "<linearGradient id='h" + std::to_string(i) + "' href='#h" + std::to_string(i + 1) + "'/>";
  const struct {
    std::string svg, warning;
  } cases[] = {
      {"<pattern id='p' width='1' height='1'/>" + rect + "fill='url(#p) red'/>",
       "patterns are not drawn: what they paint is painted in the fallback colour given with them, or not at all"},
      {rect + "style='mix-blend-mode:plus'/>",
       "skipped what the reader does not know: a value of 'mix-blend-mode' it cannot read"},
      {rect + "clip-path='circle(5px)'/>", "a clip-path of 'circle(5px)' is not applied: only url() of a <clipPath> is"},
      {rect + "clip-path='url(#nothing)'/>",
       "a clip-path of '#nothing', which is no <clipPath> of the document, is not applied"},
      {"<clipPath id='c'><text>a</text><rect width='1' height='1'/></clipPath>" + rect + "clip-path='url(#c)'/>",
       "<text> in a <clipPath> does not clip"},
      {rect + "mask='url(#m)'/>", "a mask of '#m', which is no <mask> of the document, is not applied"},
      {"<mask id='m'><g opacity='.5'><rect width='1' height='1'/></g><text>a</text></mask>" + rect + "mask='url(#m)'/>",
       "groups, clips and masks inside a <mask> are not applied: what they hold is drawn in the mask as it is"},
      {"<mask id='m'><text>a</text></mask>" + rect + "mask='url(#m)'/>", "<text> in a <mask> is not drawn"},
      {"<mask id='m' width='2'><rect width='1' height='1' fill='white'/></mask>" + rect + "mask='url(#m)'/>",
       "a <mask>'s region (x, y, width, height) is not applied: the mask reaches as far as what it draws"},
      {"<clipPath id='c'><rect width='1' height='1' clip-path='url(#c2)'/></clipPath>"
       "<clipPath id='c2'><rect width='1' height='1'/></clipPath>" + rect + "clip-path='url(#c)'/>",
       "clips and masks of what a <clipPath> holds are not applied: only its own clip-path is"},
      {rect + "fill='context-stroke' stroke='red'/>",
       "context-fill and context-stroke outside what a <use> draws paint nothing"},
      {rect + "fill='url(other.svg#g)'/>",
       "references outside the document (files and URLs, the first 'other.svg#g') are never read; what uses them "
       "was skipped"},
      {"<linearGradient id='g'>" + manyStops + "</linearGradient>" + rect + "fill='url(#g)'/>",
       "a gradient has more than " + std::to_string(nMaxGradientStops) +
           " stops, the most the reader takes; the rest were left out"},
      {chain + rect + "fill='url(#h0)'/>", "a gradient refers through more than " +
                                               std::to_string(nMaxGradientHops) +
                                               " gradients for its stops, the most the reader follows"},
      {rect + "stroke='red' stroke-dasharray='" + manyDashes + "'/>",
       "a 'stroke-dasharray' of more than " + std::to_string(nMaxDashes) +
           " lengths, the most the reader takes, is drawn solid"},
      {"<linearGradient id='g' gradientTransform='turn(1)'><stop/><stop offset='1'/></linearGradient>" + rect +
           "fill='url(#g)'/>",
       "a gradientTransform of 'turn(1)', which the reader cannot read, was left out"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> warnings = Read(Svg(c.svg)).warnings;
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), c.warning), 1) << c.warning << "\nin " << c.svg.substr(0, 200);
  }
  // Context paint is the <use>'s within what it draws, and named nowhere.
  const CArtwork used = Read(Svg("<defs><rect id='r' width='1' height='1' fill='context-stroke'/></defs>"
                                 "<use href='#r' stroke='#00ff00'/>"));
  ASSERT_EQ(used.shapes.size(), 1u);
  EXPECT_EQ(Paint(used.shapes[0].style), "fill 00ff00; stroke 00ff00 1 1");
  EXPECT_TRUE(used.warnings.empty()) << used.warnings.front();
}

// A document gzip compressed (.svgz) is read as the one it holds; one that
// grows past its bound, or is cut short, is refused saying so.
TEST(ArtworkReaderTest, CompressedDocumentsAreInflatedWithinABound) {
  auto gzip = [](const std::string& text) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&stream, uLong(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = uInt(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
  };
  const std::string plain = Svg("<rect id='r' width='2' height='3' fill='red'/>");
  const CArtwork artwork = Read(gzip(plain));
  ASSERT_EQ(artwork.shapes.size(), 1u);
  EXPECT_EQ(artwork.shapes[0].id, "r");
  CArtwork refused;
  std::string error;
  EXPECT_FALSE(ReadArtwork(gzip(Svg(std::string(1 << 20, ' '))), refused, error));
  EXPECT_EQ(error, "the compressed document inflates to more than " + std::to_string(nMaxInflationRatio) +
                       " times its compressed size, the most the reader lets it grow");
  const std::string whole = gzip(plain);
  EXPECT_FALSE(ReadArtwork(whole.substr(0, whole.size() - 4), refused, error));
  EXPECT_EQ(error, "the compressed document is cut short or is no gzip");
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
      {"what a mask draws past a symbol's viewport",
       "<symbol id='y' viewBox='0 0 10 10'><rect width='20' height='5' fill='white'/></symbol>"
       "<mask id='k'><use href='#y' width='10' height='10'/></mask><rect width='30' height='30' mask='url(#k)'/>",
       "what a <mask> draws past the viewport of a nested <svg>, a <symbol> or a marker is not cut off at its edge"},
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

// The shapes ride in the run as curve ends after the box's subpath, and
// come back as the command moved them: each path's points, a gradient's
// frame, a stroke's width with the scale around its shape; a path cut short
// leaves the shapes it does not reach whole without a path.
TEST(ArtworkPaintTest, TheBentRidingPathIsCutBackIntoShapes) {
  const CArtwork artwork = Read(Svg(
      "<linearGradient id='g' gradientUnits='userSpaceOnUse' x1='0' y1='0' x2='10' y2='0'>"
      "<stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/></linearGradient>"
      "<rect id='a' width='10' height='10' fill='url(#g)'/>"
      "<path id='b' d='M0 20 L10 20' stroke='black' stroke-width='2'/>"));
  const CArtwork host = HostArtwork(artwork);
  std::vector<HOSTPATH> riding = RidingPath(host, {0, 0, 10, -20}, 5, 7);
  ASSERT_EQ(Elements({riding.begin(), riding.begin() + 4}), "m0,0 l10,-20 l0,0 m5,7");
  // Every riding point is a curve end, which the command does not measure.
  for (std::size_t i = 4; i < riding.size(); ++i) ASSERT_EQ(riding[i].cmd, 'c') << i;
  // A bend that doubles x.
  for (HOSTPATH& e : riding) e.x *= 2;
  const std::vector<CArtworkShape> bent = BentArtwork(host, riding).shapes;
  ASSERT_EQ(bent.size(), 2u);
  EXPECT_EQ(Elements(bent[0].path), "m0,0 l20,0 l20,-10 l0,-10 h0,0");
  ASSERT_TRUE(bent[0].style.fill.gradient);
  const std::array<CPathPoint, 3> frame = GradientFrame(*bent[0].style.fill.gradient);
  EXPECT_NEAR(frame[0].x, 0, 1e-9);
  EXPECT_NEAR(frame[1].x, 20, 1e-9) << "the gradient's axis follows the bend";
  EXPECT_EQ(Elements(bent[1].path), "m0,-20 l20,-20");
  // Doubled one way, kept the other: the pen is no circle, the width their mean.
  EXPECT_NEAR(bent[1].style.strokeWidth, 2 * std::sqrt(2), 1e-9);
  EXPECT_NEAR(bent[1].style.pen.a, std::sqrt(2), 1e-9);
  riding.resize(riding.size() - 1);
  const std::vector<CArtworkShape> cut = BentArtwork(host, riding).shapes;
  EXPECT_FALSE(cut[0].path.empty());
  EXPECT_TRUE(cut[1].path.empty());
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
