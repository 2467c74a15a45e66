#ifndef PATHTEST_HOSTS_PAGE_CLIP_H
#define PATHTEST_HOSTS_PAGE_CLIP_H

// Cutting a path down to a box before cairo sees it. cairo turns coordinates
// into fixed point with a few million units of range: a path that reaches far
// outside that is drawn wrongly, or takes minutes to fill, so the cairo host
// hands it over cut to a box a little larger than what the page shows.

#include <vector>

#include "base/realrect.h"
#include "pathtest/host.h"

// The box is proper: bottom is its least y and top its greatest, whichever
// way the page's y runs.

// Whether every point of the path lies in the box.
bool LiesWithin(const std::vector<HOSTPATH>& path, const CRealRect& box);

// The path with every point outside the box moved onto the box's edge, as if
// pressed against it: where a segment crosses the edge it is split there, and
// a curve that straddles the edge is halved until its pieces lie on one side
// or are too small to matter. Inside the box the result fills (with either
// fill rule) and clips exactly as the path does, so only what lies outside
// changes; a stroke of it differs along the box's edge only. Elements of
// unknown letters are left out.
std::vector<HOSTPATH> ClipToBox(const std::vector<HOSTPATH>& path, const CRealRect& box);

#endif
