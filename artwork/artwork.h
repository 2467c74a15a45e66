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
#include <memory>
#include <string>
#include <vector>

#include "hosts/run_deadline.h"
#include "pathtest/host.h"

// The fuzz targets build the reader with the limits on work (not those on
// nesting) divided by 16, so that a document at those limits takes them
// milliseconds rather than seconds.
#ifndef PATHTEST_ARTWORK_WORK_DIVISOR
#define PATHTEST_ARTWORK_WORK_DIVISOR 1
#endif

// The most the reader takes on: the document's bytes, its elements (those
// that <use> repeats counted again), how deep elements nest (what a <use>
// draws nested inside the use), how deep <use> refers through <use>, and
// the path elements of all its shapes together. SVG++'s traversal recurses
// once a level, up to 4.5 KB of stack each in the optimised x86-64 build
// (3 KB with the sanitizers, 0.5 KB unoptimised), so the deepest document
// takes about 0.5 MB: a quarter of the 2 MB a thread gets when the stack is
// unlimited, a sixteenth of the usual 8 MB. Installed SVG files nest at
// most 15 deep.
constexpr std::size_t nArtworkWorkDivisor = PATHTEST_ARTWORK_WORK_DIVISOR;
constexpr std::size_t nMaxArtworkBytes = 16 * 1024 * 1024 / nArtworkWorkDivisor;
constexpr std::size_t nMaxArtworkElements = 100000 / nArtworkWorkDivisor;
constexpr int nMaxArtworkDepth = 100;
constexpr int nMaxUseDepth = 16;
constexpr std::size_t nMaxArtworkPathElements = 1000000 / nArtworkWorkDivisor;
// What style sheets may add to the style of one element, and of all
// together; and the names and values of all the attributes the reader
// parses, those of what <use> repeats counted again (the most of any
// installed SVG file is 6 MB). Parsing 32 MiB of style takes the reader
// under 2 s.
constexpr std::size_t nMaxSheetStyleBytes = 64 * 1024 / nArtworkWorkDivisor;
constexpr std::size_t nMaxSheetStyleTotalBytes = 16 * 1024 * 1024 / nArtworkWorkDivisor;
constexpr std::size_t nMaxArtworkAttributeBytes = 32 * 1024 * 1024 / nArtworkWorkDivisor;
// The most stops a gradient takes (those past it are left out, and named),
// how many gradients a gradient's href may lead through, and the most
// numbers of a dash array (a longer one draws the stroke solid, named).
constexpr std::size_t nMaxGradientStops = 1024;
constexpr int nMaxGradientHops = 16;
constexpr std::size_t nMaxDashes = 256;
// How deep a clip may be clipped by clips in turn, and how many elements
// clips and masks may draw in all, each use of one counted again.
constexpr int nMaxClipDepth = 8;
constexpr std::size_t nMaxClipElements = nMaxArtworkElements;
// The most pixels an embedded image may have, each image counted once.
constexpr std::size_t nMaxImagePixels = 16 * 1024 * 1024;
// The characters of text the reader keeps, in all and in one chunk (the
// characters set from one absolute position on, as one line): laying out
// takes Pango about 10 us a character, and a chunk is shaped whole.
constexpr std::size_t nMaxArtworkTextChars = 200000 / nArtworkWorkDivisor;
constexpr std::size_t nMaxArtworkChunkChars = 10000 / nArtworkWorkDivisor;

// The limits in words, for help texts.
std::string ArtworkLimitText();

// The affine map x' = a x + c y + e, y' = b x + d y + f.
struct CArtworkMatrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  // This map after the other: points go through other first.
  CArtworkMatrix Then(const CArtworkMatrix& m) const {
    return {m.a * a + m.c * b, m.b * a + m.d * b, m.a * c + m.c * d,
            m.b * c + m.d * d, m.a * e + m.c * f + m.e, m.b * e + m.d * f + m.f};
  }
  double X(double x, double y) const { return a * x + c * y + e; }
  double Y(double x, double y) const { return b * x + d * y + f; }
  double Determinant() const { return a * d - b * c; }
  // How a length grows on average.
  double Scale() const;
  // The inverse; false (and this map left) when it has none.
  bool Inverted(CArtworkMatrix& inverse) const;
};

struct CArtworkStop {
  double offset;           // 0 to 1, never less than the stop's before it
  std::uint32_t rgb;
  double opacity;          // stop-opacity with the colour's alpha
};

enum class ESpread { pad, reflect, repeat };

// A linear or radial gradient, in coordinates of its own that the matrix
// takes to the artwork's user space (the bounding box of the shape it
// paints, its gradientTransform and the shape's transform folded in). At
// least two stops: a gradient of none paints nothing and one of one stop
// paints that stop's colour, and neither becomes a gradient.
struct CArtworkGradient {
  bool bRadial = false;
  double x1 = 0, y1 = 0, x2 = 1, y2 = 0;             // linear: the axis
  double cx = .5, cy = .5, r = .5, fx = .5, fy = .5, fr = 0;  // radial: end circle, focal circle
  ESpread spread = ESpread::pad;
  CArtworkMatrix matrix;
  // Shared by every shape the same gradient element paints.
  std::shared_ptr<const std::vector<CArtworkStop>> stops;
};

struct CArtworkPaint {
  bool bPaint = false;     // false: none
  std::uint32_t rgb = 0;   // 0xRRGGBB
  double opacity = 1;      // fill-opacity or stroke-opacity
  double alpha = 1;        // the colour's own
  // Set: the paint is this gradient, not the colour.
  std::shared_ptr<const CArtworkGradient> gradient;
};

enum class ELineCap { butt, round, square };
enum class ELineJoin { miter, round, bevel };

struct CArtworkStyle {
  CArtworkPaint fill{true, 0, 1, 1, nullptr};
  CArtworkPaint stroke;
  // In the artwork's user space: the width, dash lengths and offset with the
  // shape's transform's average scale in them; the pen is what the
  // transform does beyond that (a map of determinant 1 or -1, the identity
  // for a transform without skew or unequal scales). A stroke is drawn with
  // a circular pen of strokeWidth taken through the pen's map.
  double strokeWidth = 1;
  std::vector<double> dashes;  // empty: solid
  double dashOffset = 0;
  ELineCap cap = ELineCap::butt;
  ELineJoin join = ELineJoin::miter;
  double miterLimit = 4;
  CArtworkMatrix pen;           // its e and f are 0
  bool bNonScalingStroke = false;  // the width is the page's, whatever the transforms and the bend
  bool bEvenOdd = false;   // fill-rule; in a clip, clip-rule
  double opacity = 1;      // the shape's own; its groups' are theirs
};

// A PNG or JPEG image that a data: URL embeds, its size in pixels read from
// its header.
struct CArtworkImage {
  std::string url;    // the data: URL as the document gives it
  std::string mime;   // "image/png" or "image/jpeg"
  std::string bytes;  // the file the URL holds
  int width = 0, height = 0;
};

struct CArtworkShape {
  std::string id;          // empty when the element has none
  std::string element;     // "path", "rect", ...
  CArtworkStyle style;
  std::vector<HOSTPATH> path;  // every subpath begins with a move
  // Set: the shape is this image, its path the rectangle it fills, from the
  // image's top-left corner to its top-right, bottom-right and bottom-left
  // ones; it is drawn through the map those corners give, not bent.
  std::shared_ptr<const CArtworkImage> image;
  int group = -1;          // the innermost group it is drawn in, -1 none
};

// A clip: the union of its shapes' insides (each by its own rule; their
// paint does not count), cut by its own clip where it has one.
struct CArtworkClip {
  std::vector<CArtworkShape> shapes;
  int clip = -1;
};

// A mask: its shapes drawn in their paint, and then each point of the page
// let through as much as what they drew there is light (or, with bAlpha, as
// opaque). What its shapes lie in, groups and clips, does not count.
struct CArtworkMask {
  std::vector<CArtworkShape> shapes;
  bool bAlpha = false;
};

// What a group of an element (a <g>, a <use>, a shape with a clip of its
// own) draws is drawn whole, then put onto what is below it: through its
// clip and its mask, with its opacity and its blend mode.
struct CArtworkGroup {
  int parent = -1;         // the group it is drawn in, always an earlier one
  double opacity = 1;
  std::string blend;       // a mix-blend-mode other than normal, as CSS names it
  bool bIsolate = false;
  int clip = -1;           // into the artwork's clips
  int mask = -1;           // into the artwork's masks
};

// The outermost <svg>, which the shapes' coordinates are in the user space
// of: its width and height as written (empty where it gives none SVG
// reads), the size they come to in user units (a root with a viewBox and
// no size is the viewBox's size), and its viewBox and preserveAspectRatio
// as written, where it has a valid viewBox.
struct CArtworkRoot {
  std::string width, height;
  double viewportWidth = 0, viewportHeight = 0;
  bool bViewBox = false;
  double viewBox[4] = {0, 0, 0, 0};
  std::string preserveAspectRatio;
};

enum class ETextAnchor { start, middle, end };

// The font properties of text as SVG gives them, resolved: lengths in the
// user space of the text element.
struct CArtworkFont {
  std::string family;        // the font-family list as written, empty for the default
  double size = 12;          // font-size; medium, CSS leaving its size to the reader, as librsvg has it
  int weight = 400;          // 100 to 900
  bool bItalic = false;      // font-style italic or oblique
  double letterSpacing = 0;  // added after each character
  double wordSpacing = 0;    // added after each space
};

// Where a character goes: its own absolute x or y when it has one (NaN
// when not), and its shift along and across the line.
struct CArtworkGlyphPlace {
  double x, y;
  double dx = 0, dy = 0;
};

// Characters of text from one element (<text> or <tspan>) in one font and
// paint, white space already handled; places has one entry per Unicode
// character of text. A chunk begins at every character with an absolute x
// or y and at the first of the text; it is laid out as one line, anchored
// as the run holding its first character says.
struct CArtworkTextRun {
  std::string id;          // the nearest element's id, as a shape's is
  std::string element;     // "text" or "tspan"
  CArtworkStyle style;     // its stroke width in the document's user space, as a shape's
  CArtworkFont font;
  ETextAnchor anchor = ETextAnchor::start;
  std::string text;        // UTF-8
  std::vector<CArtworkGlyphPlace> places;
};

// A <text> element as data, to be laid out into shapes where fonts are at
// hand: its runs in the text's own user space, which matrix (a b c d e f,
// as SVG's matrix()) maps into the document's. It stands in the painting
// order before shapes[at], drawn in the group given as a shape's is.
struct CArtworkText {
  std::size_t at = 0;
  int group = -1;
  double matrix[6] = {1, 0, 0, 1, 0, 0};
  std::vector<CArtworkTextRun> runs;
};

struct CArtwork {
  CArtworkRoot root;
  std::vector<CArtworkShape> shapes;  // each group's shapes one after the other
  std::vector<CArtworkText> texts;
  std::vector<CArtworkGroup> groups;
  std::vector<CArtworkClip> clips;
  std::vector<CArtworkMask> masks;
  // What was skipped or could not be kept, each named once.
  std::vector<std::string> warnings;
};

// The warning for where texts are not laid out (no fonts at hand), naming
// how many there are; empty without texts.
std::string TextNotDrawnWarning(const CArtwork& artwork);

// Reads the document, inflated first when gzip compressed it (.svgz);
// false with a one-line reason (the line and column
// where it applies) when it is not well-formed XML, is refused for safety,
// passes a limit or is no SVG document. An artwork without shapes is read,
// and its warnings say why. Given a deadline, the read stops as soon as it
// passes, false with a reason that says so; deadline->Passed() then tells
// it from a refusal.
bool ReadArtwork(const std::string& text, CArtwork& artwork, std::string& error,
                 const CRunDeadline* deadline = nullptr);

#endif
