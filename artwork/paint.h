#ifndef PATHTEST_ARTWORK_PAINT_H
#define PATHTEST_ARTWORK_PAINT_H

// Artwork through the command as a host program hands it over: all of its
// shapes as one path, bent in one run, and split back into its shapes by
// their count of subpaths, each then painted in its own style.

// The module that draws on a canvas writes artwork as SVG alone.
#ifndef PATHTEST_WITHOUT_CAIRO
#include <cairo.h>
#endif

#include <functional>
#include <string>
#include <vector>

#include "base/realrect.h"
#include "pathtest/host.h"
#include "artwork/artwork.h"
#include "hosts/background.h"

// The artwork's shapes one after the other as one path in a user space where
// y grows upward (the document's y turned over), and how many subpaths each
// shape has in it.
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

// The path's bounds as the command measures them (moves, line ends and
// control points; curve ends do not count); rcEmpty without such points.
CRealRect PathBounds(const std::vector<HOSTPATH>& path);

// The parameter string with the size item, which begins at sizeAt, set to
// the width and height.
std::string WithSize(const std::string& parameters, std::size_t sizeAt, double width, double height);

#ifndef PATHTEST_WITHOUT_CAIRO
// The shapes, each on its own bent path, painted on a context whose user
// space is the page's (y down), over a page pageHeight high; before each
// shape, Stop may end the painting (false when it did).
bool PaintShapes(cairo_t* cr, double pageHeight, const std::vector<CArtworkShape>& shapes,
                 const std::vector<std::vector<HOSTPATH>>& paths, const std::function<bool()>& Stop);
#endif

// An outline the command strokes over the whole bent path.
struct COutline {
  bool bStroke = false;
  double red = 0, green = 0, blue = 0, width = 0;
  std::vector<HOSTPATH> path;
};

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
// and style, then the outline. Ids are kept, made unique where the artwork
// repeats one.
std::string ShapesSvg(const CSvgFrame& frame, const CBackground& background,
                      const std::vector<CArtworkShape>& shapes, const std::vector<std::vector<HOSTPATH>>& paths,
                      const COutline& outline);

#endif
