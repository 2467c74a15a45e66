#ifndef PATHTEST_TOOLS_PAGE_FIT_H
#define PATHTEST_TOOLS_PAGE_FIT_H

// How large a drawing is, and the page that holds it. A drawing is measured
// in a user space whose origin is the current point (y grows upward): the
// box of the parameter string hangs from it, and the command's painting may
// reach past the box (the plain effect keeps the text's own size, an
// outline's stroke stands out by half its width).

#include <optional>
#include <string>
#include <vector>

#include "base/realrect.h"
#include "plugin/exports.h"

// The box the parameter string asks for, hanging from the origin: the width
// to the right and the height downward (negative ones the other way). Empty
// when the string's first item is not two usable numbers, as the command
// then draws nothing.
std::optional<CRealRect> ParameterBox(const std::string& parameters);

// Runs the command once, measuring its paint rather than drawing it, on an
// unbounded surface with the current point at the origin, and gives what it
// painted (rcEmpty for nothing), and the
// command's result in result. The outlines may lie anywhere: the command
// moves them to the current point.
CRealRect MeasureRun(PLUGINENTRY entry, const std::vector<HOSTPATH>& outlines, double subdivide,
                     const std::string& parameters, int& result);

// The box of the parameter string and what the command paints, together,
// and the command's result in result; rcEmpty when the string has no box and
// nothing was painted.
CRealRect DrawingExtent(PLUGINENTRY entry, const std::vector<HOSTPATH>& outlines, double subdivide,
                        const std::string& parameters, int& result);

// A page and the current point on it.
struct CPlacement {
  double width, height;
  double x, y;
};

// The page that holds the extent with margin all around it, at least 1 by 1,
// and the current point that puts the extent margin in from its top-left
// corner.
CPlacement FitPage(const CRealRect& extent, double margin);

// With the current point at (x, y) on a page of width by height: how far the
// extent reaches past each of the page's edges, in words ("12.5 units past
// the right edge and 3 past the bottom"); empty when it lies on the page.
std::string Overhang(const CRealRect& extent, double x, double y, double width, double height);

#endif
