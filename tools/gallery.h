#ifndef PATHTEST_TOOLS_GALLERY_H
#define PATHTEST_TOOLS_GALLERY_H

// Every effect, and the identity effect, on the same text, each in its own
// labelled cell of one page.

#include <string>
#include <vector>

#include "hosts/cairo_host.h"
#include "plugin/exports.h"
#include "tools/page.h"

// The parameter strings of the cells, in page order.
const std::vector<std::string>& GalleryParameters();

double GalleryWidth();
double GalleryHeight();

// Runs the command once per cell on the host, which draws on the page, and
// labels every cell with its parameter string, in a colour that stands out
// from the background. Returns the command's result
// for each cell, in the order of GalleryParameters().
std::vector<int> DrawGallery(CPage& page, CCairoHost& host, PLUGINENTRY entry,
                             const std::vector<HOSTPATH>& outlines, double subdivide, const CBackground& background);

#endif
