// What the cairo host does with a gradient's bands, for the module's own
// drawing: the bands, each a sweep of strips under a clip to the same path,
// joined as CBandJoin joins them (the caller has found them clipped to one
// path, in one state), and the stops of the one linear gradient that paints
// the joined sweep (CStripRun::GradientStops), so that a canvas or an SVG
// file fills the path once instead of clipping to it per band.

#include <cstdint>
#include <vector>

#include "hosts/strip_run.h"

namespace {

// Read by the module at fixed offsets: two 4-byte fields, the box as four
// doubles from offset 8, then the stops' count and address.
struct CWebSweep {
  std::int32_t nBands;  // how many of the bands given, from the first, the sweep joins; at least one
  std::int32_t nSweep;  // 0: the first band is no sweep, and is painted strip by strip; 1 along x; 2 along y
  double box[4];        // left, bottom, right, top of the joined strips within the shown box
  std::int32_t nStops;  // none when the sweep has no length
  const CGradientStop* pStops;
};

CStripRun Band(const double* pStrips, int nFrom, int nTo) {
  CStripRun band;
  for (int i = nFrom; i < nTo; ++i) {
    const double* s = pStrips + 7 * i;
    band.Add({s[0], s[1], s[2], s[3], s[4], s[5], s[6]});
  }
  return band;
}

}  // namespace

// The strips as seven doubles each (left, bottom, right, top, red, green,
// blue), band k the strips before pEnds[k]; pShown the box (left, bottom,
// right, top) of what the clip lets through of the path's area. The record
// and its stops hold until the next call.
extern "C" const CWebSweep* JoinBands(const double* pStrips, const std::int32_t* pEnds, int nBands,
                                      const double* pShown) {
  static CWebSweep result;
  static std::vector<CGradientStop> stops;
  result = CWebSweep{};
  stops.clear();
  if (nBands <= 0) return &result;
  CStripRun sweep = Band(pStrips, 0, pEnds[0]);
  result.nBands = 1;
  if (sweep.Sweep() == CStripRun::ESweep::none) return &result;
  for (; result.nBands < nBands; ++result.nBands) {
    const CStripRun next = Band(pStrips, pEnds[result.nBands - 1], pEnds[result.nBands]);
    if (!sweep.ContinuedBy(next)) break;
    sweep.Extend(next);
  }
  const CStripRun shown = sweep.Within({pShown[0], pShown[1], pShown[2], pShown[3], 0, 0, 0});
  result.nSweep = sweep.Sweep() == CStripRun::ESweep::alongY ? 2 : 1;
  const CStrip box = shown.Bounds();
  result.box[0] = box.left, result.box[1] = box.bottom, result.box[2] = box.right, result.box[3] = box.top;
  if (!shown.Empty()) stops = shown.GradientStops();
  result.nStops = std::int32_t(stops.size());
  result.pStops = stops.data();
  return &result;
}
