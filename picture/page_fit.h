#ifndef PATHTEST_PICTURE_PAGE_FIT_H
#define PATHTEST_PICTURE_PAGE_FIT_H

// How large a drawing is, and the page that holds it. A drawing is measured
// in a user space whose origin is the current point (y grows upward): the
// box of the parameter string hangs from it, and the command's painting may
// reach past the box (the plain effect keeps the text's own size, an
// outline's stroke stands out by half its width).

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/realrect.h"

// The box the parameter string asks for, hanging from the origin: the width
// to the right and the height downward (negative ones the other way). Empty
// when the string's first item is not two usable numbers, as the command
// then draws nothing.
std::optional<CRealRect> ParameterBox(const std::string& parameters);

// What one run of the command painted, with the current point at the
// origin: rcEmpty for nothing (picture/measured_run.h measures one).
struct CMeasuredRun {
  CRealRect painted = rcEmpty;
  int nResult = 0;          // the command's result
  bool bAbandoned = false;  // the deadline passed first; painted is a part
};

// A page and the current point on it.
struct CPlacement {
  double width, height;
  double x, y;
};

// The page that holds the extent with margin all around it, at least 1 by 1,
// and the current point that puts the extent margin in from its top-left
// corner.
CPlacement FitPage(const CRealRect& extent, double margin);

// The page for a drawing whose extent and box are given: fitted to the
// extent when that page, scale pixels a unit, is within the page limit, and
// else to the box alone, the rest of the drawing (a vast outline) reaching
// past it; the caller tells whether even that page is within the limit.
// With at, the current point is there, in units from the page's
// bottom-left corner, and the page reaches from (0, 0) to the drawing and
// the margin past it.
CPlacement FitDrawing(const CRealRect& extent, const std::optional<CRealRect>& box, double margin, double scale,
                      const std::optional<std::pair<double, double>>& at = std::nullopt);

// Whether all of a drawing lies on a page given, told from what its run
// there painted (the host's PaintedBox, in page units: a path cut at the
// page reaches past it by the host's margin, and a stroke counts as far as
// its joins could reach) with the box hanging from the current point. Only
// where it may not is the drawing measured, for the warning of how far it
// reaches past: a page given then costs no second run.
bool LiesOnPage(const CRealRect& painted, const std::string& parameters, const CPlacement& page);

// With the current point at (x, y) on a page of width by height: how far the
// extent reaches past each of the page's edges, in words ("12.5 units past
// the right edge and 3 past the bottom"); empty when it lies on the page.
std::string Overhang(const CRealRect& extent, double x, double y, double width, double height);

#endif
