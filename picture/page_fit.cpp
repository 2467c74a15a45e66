/*
 * Turns a drawing's box into a page and a current point, and says in words where a drawing passes
 * the edges of a page. FitDrawing picks the box to fit and leaves the page to FitPage unless the
 * current point is given. LiesOnPage moves what was painted back to the current point and asks
 * Overhang.
 */
#include "picture/page_fit.h"

#include <algorithm>
#include <cmath>

#include "base/numbers.h"
#include "hosts/call_format.h"
#include "picture/page_limits.h"

namespace {

// Smaller overhangs are the rounding of extents, not a drawing cut.
constexpr double dOverhangNoise = 0.01;

// Rounds up to a tenth, so a small overhang is not told as 0: 0.02 becomes 0.1.
std::string Amount(double units) { return FormatShortNumber(std::ceil(units * 10) / 10); }

}  // namespace

std::optional<CRealRect> ParameterBox(const std::string& parameters) {
  std::string size = parameters.substr(0, parameters.find(';'));
  char* cursor = &size[0];
  const double width = StrToD(&cursor);
  const double height = StrToD(&cursor);
  if (!IsUsable(width) || !IsUsable(height)) return std::nullopt;
  // A width of 200 and a height of 50 span x from 0 to 200 and y from -50 to 0; min and max keep
  // the edges in order when a number is negative.
  return CRealRect(std::min(0.0, width), std::max(0.0, -height), std::max(0.0, width), std::min(0.0, -height));
}

CPlacement FitPage(const CRealRect& extent, double margin) {
  // Written as a negation so that a NaN edge also counts as an empty extent. With margin 10 the
  // page is then 20 by 20 and the current point (10, 10).
  if (!(extent.left <= extent.right && extent.bottom <= extent.top)) {
    const double side = std::max(1.0, 2 * margin);
    return {side, side, margin, side - margin};
  }
  CPlacement placement;
  placement.width = std::max(1.0, std::ceil(extent.Width() + 2 * margin));
  placement.height = std::max(1.0, std::ceil(extent.Height() + 2 * margin));
  placement.x = margin - extent.left;
  // Measured from the top, so the slack of rounding up falls at the bottom: with margin 10 and an
  // extent from -50.5 to 0, the height is 71, y is 61 and 10.5 units stay free below.
  placement.y = placement.height - margin - extent.top;
  return placement;
}

CPlacement FitDrawing(const CRealRect& extent, const std::optional<CRealRect>& box, double margin, double scale,
                      const std::optional<std::pair<double, double>>& at) {
  const auto place = [&](const CRealRect& drawn) {
    if (!at) return FitPage(drawn, margin);
    return CPlacement{std::max(1.0, std::ceil(at->first + drawn.right + margin)),
                      std::max(1.0, std::ceil(at->second + drawn.top + margin)), at->first, at->second};
  };
  const CPlacement whole = place(extent);
  // The limit is checked in pixels, the page returned in units. Without a box there is nothing
  // smaller to fall back on.
  if (PageWithinLimits(whole.width * scale, whole.height * scale) || !box) return whole;
  return place(*box);
}

bool LiesOnPage(const CRealRect& painted, const std::string& parameters, const CPlacement& page) {
  CRealRect drawn = painted;
  drawn.Move(-page.x, -page.y);
  if (const std::optional<CRealRect> box = ParameterBox(parameters)) drawn |= *box;
  return Overhang(drawn, page.x, page.y, page.width, page.height).empty();
}

std::string Overhang(const CRealRect& extent, double x, double y, double width, double height) {
  if (!(extent.left <= extent.right && extent.bottom <= extent.top)) return "";
  const struct {
    double units;
    const char* szEdge;
  } sides[] = {{-(x + extent.left), "left"},
               {x + extent.right - width, "right"},
               {y + extent.top - height, "top"},
               {-(y + extent.bottom), "bottom"}};
  // The first edge passed carries the words "units" and "edge"; later ones give just the amount
  // and the side.
  std::vector<std::string> parts;
  for (const auto& side : sides)
    if (side.units > dOverhangNoise)
      parts.push_back(Amount(side.units) + (parts.empty() ? " units past the " : " past the ") + side.szEdge +
                      (parts.empty() ? " edge" : ""));
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i)
    text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return text;
}
