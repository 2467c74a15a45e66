#ifndef PATHTEST_RENDER_GRADIENT_H
#define PATHTEST_RENDER_GRADIENT_H

// A linear gradient between two colours, painted with the host's plain
// operations as one-unit strips clipped to the current path.

#include "base/color.h"
#include "base/realrect.h"
#include "pathtest/host.h"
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

// Across the area: vertical strips from left to right; step is positive.
struct CAcross {
  static constexpr double dDirection = +1;
  static double Start(const CRealRect& area) { return area.left; }
  static double Far(const CRealRect& area) { return area.right; }
  static double Extent(const CRealRect& area) { return area.Width(); }
  static bool Short(double pos, const CRealRect& area) { return pos < area.right; }
  static double Swept(double pos, const CRealRect& area) { return (pos - area.left) / area.Width(); }
  static CRealRect Strip(const CRealRect& area, double from, double to) {
    return CRealRect(from, area.top, to, area.bottom);
  }
};

// Down the area: horizontal strips from the top downwards; step is negative.
struct CDown {
  static constexpr double dDirection = -1;
  static double Start(const CRealRect& area) { return area.top; }
  static double Far(const CRealRect& area) { return area.bottom; }
  static double Extent(const CRealRect& area) { return area.Height(); }
  static bool Short(double pos, const CRealRect& area) { return pos > area.bottom; }
  static double Swept(double pos, const CRealRect& area) { return (area.top - pos) / area.Height(); }
  static CRealRect Strip(const CRealRect& area, double from, double to) {
    return CRealRect(area.left, from, area.right, to);
  }
};

// The strips of one sweep across an area, from its start edge towards its
// far edge along the axis TAxis gives; the two iterators below differ only
// in that.
template <class TAxis>
class CGradientSweep {
public:
  // At most nStrips strips, each one step wide unless that would take more.
  CGradientSweep(const CRealRect& area, double step, int nStrips = nMaxStrips);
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

class CHorzGradientRect : public CGradientSweep<CAcross> {
public:
  using CGradientSweep::CGradientSweep;
};

class CVertGradientRect : public CGradientSweep<CDown> {
public:
  using CGradientSweep::CGradientSweep;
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
