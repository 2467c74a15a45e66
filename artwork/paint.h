#ifndef PATHTEST_ARTWORK_PAINT_H
#define PATHTEST_ARTWORK_PAINT_H

// Artwork through the command as a host program hands it over: all of its
// shapes as one path, bent in one run, and split back into its shapes by
// their points, each then painted in its own style.

// The module that draws on a canvas writes artwork as SVG alone.
#ifndef PATHTEST_WITHOUT_CAIRO
#include <cairo.h>
#endif

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "base/realrect.h"
#include "pathtest/host.h"
#include "artwork/artwork.h"
#include "hosts/background.h"
#include "render/pathreader.h"

// The artwork's shapes one after the other as one path in a user space where
// y grows upward (the document's y turned over), and how many subpaths each
// shape has in it: what the command paints when the string's colours paint
// the artwork whole.
struct CArtworkPath {
  std::vector<HOSTPATH> path;
  std::vector<std::size_t> subpaths;
};
CArtworkPath ArtworkPath(const CArtwork& artwork);

// The bent path cut back into one path per shape: the first shape gets the
// first subpaths[0] subpaths, and so on. What follows the last shape's (the
// move to the current point that ends a run) is left out; a shape whose
// subpaths the path does not reach gets fewer, or none.
std::vector<std::vector<HOSTPATH>> SplitBySubpaths(const std::vector<HOSTPATH>& bent,
                                                   const std::vector<std::size_t>& subpaths);

// The artwork in the host's user space, where y grows upward (the
// document's y turned over, its gradients' and pens' with it).
CArtwork HostArtwork(const CArtwork& artwork);

// The paths of the artwork that a bend follows segment by segment, one
// after the other as one path: its clips' shapes', its masks' shapes' and
// its shapes', in that order, each with its count of subpaths. An image's
// corners are not among them: an image is drawn through the map they give.
CArtworkPath SplittablePaths(const CArtwork& artwork);

// The artwork with those paths replaced by the pieces of path, as
// SplittablePaths gave them and then split (splitting keeps each path's
// subpaths).
void SetSplittablePaths(CArtwork& artwork, const std::vector<HOSTPATH>& path);

// The bounds of what the artwork shows, as the command measures a path:
// each shape's cut to the bounds of the clips it is drawn through.
CRealRect VisibleBounds(const CArtwork& artwork);

// The part of bounds (a rectangle about the shape, in the artwork's user
// space) that the clips and masks of the shape's groups let show; rcEmpty
// when none of it shows.
CRealRect ShownBounds(const CArtwork& artwork, const CArtworkShape& shape, const CRealRect& bounds);

// Everything of the shapes that a bend moves, as one path for one run of the
// command, when each shape keeps its own paint. The command fits a path by
// its moves, line ends and control points, all but a move to the current
// point, and maps every point alike: so the path is a first subpath whose
// two line ends are the corners of the box, the one thing it measures, and
// then a subpath from the current point (x, y) whose curve ends are, in
// turn, every point of every clip's shapes, then every point of every shape
// followed by its gradients' frames (GradientFrame) and its stroke's pen's
// frame (PenFrame).
std::vector<HOSTPATH> RidingPath(const CArtwork& artwork, const CRealRect& box, double x, double y);

// The artwork as the bent riding path gives it back: each path's points
// moved, each gradient moved by its frame, each stroke's width, dashes and
// pen by what the bend does around the shape (a non-scaling stroke keeps
// them). A shape whose points the path does not reach all of (a point
// overflowed) comes back without a path, and so does every shape when a
// clip's points are not all there.
CArtwork BentArtwork(const CArtwork& artwork, const std::vector<HOSTPATH>& bent);

// Three points about the shape that show what a bend does around it: its
// centre and a step along x and along y, half the shape's size.
std::array<CPathPoint, 3> PenFrame(const std::vector<HOSTPATH>& path, double& step);

// The path's bounds as the command measures them (moves, line ends and
// control points; curve ends do not count); rcEmpty without such points.
CRealRect PathBounds(const std::vector<HOSTPATH>& path);

// The parameter string with the size item, which begins at sizeAt, set to
// the width and height.
std::string WithSize(const std::string& parameters, std::size_t sizeAt, double width, double height);

// An outline the command strokes over the whole bent path.
struct COutline {
  bool bStroke = false;
  double red = 0, green = 0, blue = 0, width = 0;
  std::vector<HOSTPATH> path;
};

// The artwork's shapes, each on its own path in the host's user space, in
// their groups, painted on a context whose user space is the page's (y
// down), over a page pageHeight high, and the outline over them; before
// each shape, Stop may end the painting (false when it did).
#ifndef PATHTEST_WITHOUT_CAIRO
bool PaintShapes(cairo_t* cr, double pageHeight, const CArtwork& artwork, const COutline& outline,
                 const std::function<bool()>& Stop);
#endif

// Where an SVG document's user space lies: its size and viewBox, and the
// line a host's y turns over at (a page's height; 0 for the artwork's own
// user space, whose y is the host's turned over).
struct CSvgFrame {
  double width, height;
  double left = 0, top = 0;  // the viewBox's corner
  double flip;
  // In place: the artwork's own root, whose size and viewBox are written
  // in place of the ones above.
  const CArtworkRoot* root = nullptr;
};

// An SVG document: the background, then one <path> per shape with its id
// and style, in a <g> for each of its groups (each gradient and clip
// written before what it paints or clips), then the outline. Ids are kept,
// made unique where the artwork repeats one.
std::string ShapesSvg(const CSvgFrame& frame, const CBackground& background,
                      const CArtwork& artwork, const COutline& outline);

#endif
