#ifndef PATHTEST_ARTWORK_ARTWORK_H
#define PATHTEST_ARTWORK_ARTWORK_H

// Artwork read from an SVG document: every shape it paints, as absolute
// moves, lines, cubic curves and closes in the document's own user space
// (y grows downward), with the paint it is drawn in. The reader is lenient
// with what it does not know, which it skips and names once, and strict with
// what could make it do unbounded work or reach outside the document: it
// never expands an entity, never reads a DTD, a file or a URL, and stops at
// the limits below.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pathtest/host.h"

// The most the reader takes on: the document's bytes, its elements (those
// that <use> repeats counted again), how deep elements nest and <use>
// refers through <use>, and the path elements of all its shapes together.
constexpr std::size_t nMaxArtworkBytes = 16 * 1024 * 1024;
constexpr std::size_t nMaxArtworkElements = 100000;
constexpr int nMaxArtworkDepth = 200;
constexpr int nMaxUseDepth = 16;
constexpr std::size_t nMaxArtworkPathElements = 1000000;

// The limits in words, for help texts.
std::string ArtworkLimitText();

struct CArtworkPaint {
  bool bPaint = false;     // false: none
  std::uint32_t rgb = 0;   // 0xRRGGBB
  double opacity = 1;      // fill-opacity or stroke-opacity
};

struct CArtworkStyle {
  CArtworkPaint fill{true, 0, 1};
  CArtworkPaint stroke;
  double strokeWidth = 1;  // in the document's user space
  bool bEvenOdd = false;   // fill-rule
  double opacity = 1;      // the element's and its groups' opacity multiplied
};

struct CArtworkShape {
  std::string id;          // empty when the element has none
  std::string element;     // "path", "rect", ...
  CArtworkStyle style;
  std::vector<HOSTPATH> path;  // every subpath begins with a move
};

struct CArtwork {
  std::vector<CArtworkShape> shapes;
  // What was skipped or could not be kept, each named once.
  std::vector<std::string> warnings;
};

// Reads the document; false with a one-line reason (the line and column
// where it applies) when it is not well-formed XML, is refused for safety,
// passes a limit or is no SVG document. An artwork without shapes is read,
// and its warnings say why.
bool ReadArtwork(const std::string& text, CArtwork& artwork, std::string& error);

#endif
