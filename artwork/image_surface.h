#ifndef PATHTEST_ARTWORK_IMAGE_SURFACE_H
#define PATHTEST_ARTWORK_IMAGE_SURFACE_H

// An embedded image decoded for cairo: PNG by cairo itself, JPEG by libjpeg.

#include <cairo.h>

#include "artwork/artwork.h"

// The image's pixels, of its width and height; nullptr when its bytes
// cannot be decoded. The caller destroys the surface.
cairo_surface_t* ImageSurface(const CArtworkImage& image);

#endif
