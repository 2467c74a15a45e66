#ifndef PATHTEST_RENDER_GRADIENT_H
#define PATHTEST_RENDER_GRADIENT_H

// A linear gradient between two colours, painted with the host's plain
// operations as one-unit strips clipped to the current path.

#include "base/color.h"
#include "base/realrect.h"
#include "plugin/host.h"
#include "render/gsave.h"

// A band of any extent is painted in at most this many strips: up to it the
// strips are one unit wide, beyond it they widen to cover the band edge to
// edge in exactly this many.
constexpr int nMaxStrips = 10000;

// Appends the rectangle to the current path, from its top-left corner down,
// across and back up; neither starts nor closes the path.
void DrawRect(HOST* pHOST, const CRealRect& rect);

// Vertical strips from left to right; step is positive.
class CHorzGradientRect {
public:
  CHorzGradientRect(const CRealRect& area, double step);
  void Reset();
  bool More() const;
  double GetPos() const;
  CRealRect Next();

  CRealRect m_rcArea;
  double m_dPos;
  double m_dStep;
  int m_nStrip;
  // The step was widened to fit nMaxStrips strips: the last one ends on the
  // far edge.
  bool m_bWidened;
};

// Horizontal strips from the top downwards; step is negative.
class CVertGradientRect {
public:
  CVertGradientRect(const CRealRect& area, double step);
  void Reset();
  bool More() const;
  double GetPos() const;
  CRealRect Next();

  CRealRect m_rcArea;
  double m_dPos;
  double m_dStep;
  int m_nStrip;
  // The step was widened to fit nMaxStrips strips: the last one ends on the
  // far edge.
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
