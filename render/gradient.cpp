#include "render/gradient.h"

#include <cmath>

namespace {

// More strips than the cap allows would be needed at this step. False for a
// NaN, zero or negative extent, which get no strip at all.
bool NeedsWidening(double extent, double step, int nStrips) { return extent / std::fabs(step) > nStrips; }

// The step that sweeps the extent in exactly nStrips strips, in the
// direction the caller's step points.
double WidenedStep(double extent, double step, int nStrips) { return std::copysign(extent / nStrips, step); }

// Where a strip from pos ends: one step on, or the far edge for the last
// strip of a widened sweep and for a step that does not move the cursor on
// towards the edge, which lies in direction dir (+1 or -1): where the
// coordinates are so large that a unit falls below the spacing of doubles,
// or are infinite. So every strip covers new ground, and a band never takes
// more strips than it has units.
double StripEnd(double pos, double step, double dir, double edge, bool bLast) {
  const double next = pos + step;
  const bool bMoves = (next - pos) * dir > 0;
  return bLast || !bMoves ? edge : next;
}

}  // namespace

int StripShare(unsigned int band, unsigned int nBands, double dExtent) {
  // Every band of one-unit strips takes one for each unit it has begun.
  const double dUnitStrips = std::ceil(dExtent / nBands) * nBands;
  if (!(dUnitStrips > nMaxStrips)) return nMaxStrips;
  // Band i ends where i + 1 bands' worth of the cap ends, so the shares add
  // up to the cap exactly.
  const unsigned long long nCap = nMaxStrips;
  const unsigned long long nShare = (band + 1ULL) * nCap / nBands - band * nCap / nBands;
  return nShare > 0 ? int(nShare) : 1;
}

void DrawRect(HOST* pHOST, const CRealRect& rect) {
  pHOST->MoveTo(rect.left, rect.top);
  pHOST->LineTo(rect.left, rect.bottom);
  pHOST->LineTo(rect.right, rect.bottom);
  pHOST->LineTo(rect.right, rect.top);
  pHOST->LineTo(rect.left, rect.top);
}

template <class TAxis>
CGradientSweep<TAxis>::CGradientSweep(const CRealRect& area, double step, int nStrips)
    : m_rcArea(area),
      m_dPos(0),
      m_dStep(step),
      m_nStrip(0),
      m_nMaxStrips(nStrips),
      m_bWidened(NeedsWidening(TAxis::Extent(area), step, nStrips)) {
  if (m_bWidened) m_dStep = WidenedStep(TAxis::Extent(area), step, nStrips);
}

template <class TAxis>
void CGradientSweep<TAxis>::Reset() {
  m_dPos = TAxis::Start(m_rcArea);
  m_nStrip = 0;
}

template <class TAxis>
bool CGradientSweep<TAxis>::More() const {
  return m_nStrip < m_nMaxStrips && TAxis::Short(m_dPos, m_rcArea);
}

template <class TAxis>
double CGradientSweep<TAxis>::GetPos() const {
  return TAxis::Swept(m_dPos, m_rcArea);
}

template <class TAxis>
CRealRect CGradientSweep<TAxis>::Next() {
  ++m_nStrip;
  const double dEnd =
      StripEnd(m_dPos, m_dStep, TAxis::dDirection, TAxis::Far(m_rcArea), m_bWidened && m_nStrip == m_nMaxStrips);
  const CRealRect strip = TAxis::Strip(m_rcArea, m_dPos, dEnd);
  m_dPos = dEnd;
  return strip;
}

template class CGradientSweep<CAcross>;
template class CGradientSweep<CDown>;
