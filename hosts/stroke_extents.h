#ifndef PATHTEST_HOSTS_STROKE_EXTENTS_H
#define PATHTEST_HOSTS_STROKE_EXTENTS_H

// The extents of a stroke, as cairo_stroke_extents gives them, for the cost
// of stroking only the part of the path that can set them. A stroke reaches
// no farther than `reach` from its path (half the line width, or as far as
// a mitred join may), so a segment lying farther than that inside the
// path's own extremes cannot set an edge: the segments near an extreme are
// stroked alone, and the butt ends where they are cut off lie within their
// own stroke. Where a segment left out could still reach
// past what they give (a subpath that strokes to nothing stood for an
// extreme), the whole path is stroked after all.

#include <cairo.h>

// Of cr's current path, undashed and with butt caps, in user space; the
// path is used up.
void StrokeExtents(cairo_t* cr, double reach, double* x1, double* y1, double* x2, double* y2);

#endif
