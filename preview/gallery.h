#ifndef PATHTEST_PREVIEW_GALLERY_H
#define PATHTEST_PREVIEW_GALLERY_H

// Every effect, and the identity effect, on the same text, each in its own
// labelled cell of one page. The cells are alike and large enough for the
// largest drawing among them: the plain effect keeps the text's own size,
// which a long text or a large font takes past the others' box.

#include <string>
#include <vector>

#include "base/realrect.h"
#include "hosts/cairo_host.h"
#include "plugin/exports.h"
#include "hosts/subdivide.h"
#include "picture/page.h"
#include "preview/options.h"

// The parameter strings of the cells, in page order.
const std::vector<std::string>& GalleryParameters();

// The cells' size and where the drawing stands in each.
struct CGalleryLayout {
  double cellWidth = 0, cellHeight = 0;
  CRealRect extent = rcEmpty;  // every cell's drawing, from its current point
  double Width() const;
  double Height() const;
};

// The outlines each cell hands the command, in the order of
// GalleryParameters(): split for the cell's string as the options ask,
// with what is to be said of that (each warning once).
struct CGalleryCells {
  std::vector<std::vector<HOSTPATH>> outlines;
  std::vector<std::string> warnings;
};
CGalleryCells SplitForCells(const std::vector<HOSTPATH>& outlines, const CSubdivision& how);

// Measures every cell's drawing of its outlines.
CGalleryLayout LayOutGallery(PLUGINENTRY entry, const CGalleryCells& cells);

// Runs the command once per cell on the host, which draws on the page, and
// labels every cell with its parameter string, in a colour that stands out
// from the background. Returns the command's result for each cell, in the
// order of GalleryParameters().
std::vector<int> DrawGallery(CPage& page, CCairoHost& host, PLUGINENTRY entry, const CGalleryLayout& layout,
                             const CGalleryCells& cells, const CBackground& background);

// pathtest-preview --gallery: the gallery of the options' text drawn and
// written; messages go to standard error under the program's name.
// Returns the exit status.
int PreviewGallery(const CPreviewOptions& options, EFormat format, PLUGINENTRY entry, const std::string& program);

#endif
