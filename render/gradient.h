#ifndef PATHTEST_RENDER_GRADIENT_H
#define PATHTEST_RENDER_GRADIENT_H

// A linear gradient between two colours, painted with the host's plain
// operations as one-unit strips clipped to the current path.

#include "base/color.h"
#include "base/realrect.h"
#include "plugin/host.h"
#include "render/gsave.h"

// A whole gradient is painted in at most this many strips (or one per band,
// when it has more bands): up to it the strips are one unit wide, beyond it
// they widen to cover each band edge to edge in exactly its share.
constexpr int nMaxStrips = 10000;

// The most strips band `band` of nBands may take in a gradient of the given
// total extent: nMaxStrips while the whole gradient takes no more than
// nMaxStrips one-unit strips (each band one per unit it begins); beyond, the
// nMaxStrips shared out over the bands as evenly as whole strips allow, and
// at least one for every band.
int StripShare(unsigned int band, unsigned int nBands, double dExtent);

// Appends the rectangle to the current path, from its top-left corner down,
// across and back up; neither starts nor closes the path.
void DrawRect(HOST* pHOST, const CRealRect& rect);

// Vertical strips from left to right; step is positive.
class CHorzGradientRect {
public:
  // At most nStrips strips, each one step wide unless that would take more.
  CHorzGradientRect(const CRealRect& area, double step, int nStrips = nMaxStrips);
  void Reset();
  bool More() const;
  double GetPos() const;
  CRealRect Next();

  CRealRect m_rcArea;
  double m_dPos;
  double m_dStep;
  int m_nStrip;
  int m_nMaxStrips;
  // The step was widened to fit m_nMaxStrips strips: the last one ends on
  // the far edge.
  bool m_bWidened;
};

// Horizontal strips from the top downwards; step is negative.
class CVertGradientRect {
public:
  // At most nStrips strips, each one step wide unless that would take more.
  CVertGradientRect(const CRealRect& area, double step, int nStrips = nMaxStrips);
  void Reset();
  bool More() const;
  double GetPos() const;
  CRealRect Next();

  CRealRect m_rcArea;
  double m_dPos;
  double m_dStep;
  int m_nStrip;
  int m_nMaxStrips;
  // The step was widened to fit m_nMaxStrips strips: the last one ends on
  // the far edge.
  bool m_bWidened;
};

// Paints the strips of one band from colour from to colour to, clipped to the
// current path, inside its own GSave and GRestore.
template <class T>
void GradientFill(HOST* pHOST, T& strips, const CColor& from, const CColor& to) {
  CGraphicsSave save(pHOST);
  pHOST->Clip();
  const double dRed = to.red - from.red;
  const double dGreen = to.green - from.green;
  const double dBlue = to.blue - from.blue;
  strips.Reset();
  while (strips.More()) {
    const double t = strips.GetPos();
    const CRealRect strip = strips.Next();
    pHOST->NewPath();
    DrawRect(pHOST, strip);
    pHOST->ClosePath();
    pHOST->SetRGBColor(from.red + t * dRed, from.green + t * dGreen, from.blue + t * dBlue);
    pHOST->Fill();
  }
  save.Restore();
}

#endif
