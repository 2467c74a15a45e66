#ifndef PATHTEST_HOSTS_STRIP_PAINT_H
#define PATHTEST_HOSTS_STRIP_PAINT_H

// How the cairo host paints a run of strips under the context's clip.
//
// On an image surface the strips are drawn without antialiasing, so that
// every pixel belongs to exactly one strip and no light seam shows where two
// meet, into a group that the clip does not touch; the group is then painted
// once through the clip, whose antialiased edge is worked out once for the
// whole run instead of once per strip.
//
// On any other surface (SVG, PDF) a sweep is painted as one fill with a
// linear gradient (CStripRun::GradientStops), so that the file holds the
// clip once and no viewer's antialiasing can show a seam between strips. The
// fill reaches one unit past the sweep's far end in its last colour: the
// next band, painted over it, then meets it without a gap. Strips that make
// no sweep are filled one by one, as on an image.

#include <cairo.h>

#include "hosts/strip_run.h"

// True when any strip lay where the clip lets paint through.
bool PaintStripRun(cairo_t* cr, const CStripRun& run);

// The bands of one gradient, each a sweep under a clip to the same path,
// painted whole: the context's current path is filled once with the linear
// gradient of the joined sweep's stops (CStripRun::GradientStops), limited
// to the strips' box where the path reaches past it. This is what the
// bands' strips show through their clips, with the path's edge worked out
// once, and a vector file holds one fill instead of a clip and a fill per
// band. The current path is consumed. True when any strip lay where the
// clip lets paint through.
bool FillWithSweep(cairo_t* cr, const CStripRun& sweep);

#endif
