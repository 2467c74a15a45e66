#include "plugin/command.h"

#include <cmath>

#include "base/color.h"
#include "base/realrect.h"
#include "effects/effect.h"
#include "input/param.h"
#include "render/gradient.h"
#include "render/gsave.h"
#include "render/twist.h"

namespace {

void FillSolid(HOST* pHOST, const CColor& color) {
  CGraphicsSave save(pHOST);
  pHOST->SetRGBColor(color.red, color.green, color.blue);
  pHOST->Fill();
  save.Restore();
}

// Where band i of n starts along an extent: (extent × i) / n, or
// extent × (i / n) where the product alone would overflow, so that a finite
// box gives finite edges.
double BandOffset(double dExtent, unsigned int i, double n) {
  const double dProduct = dExtent * double(i);
  return std::isfinite(dProduct) ? dProduct / n : dExtent * (double(i) / n);
}

// Band i of nBands, one per pair of adjacent colours. Its moving edges come
// from the paint rectangle and the band's index alone, so rounding never
// drifts from one band to the next.
CRealRect BandRect(const CRealRect& rcPaint, int nDirection, unsigned int i, unsigned int nBands) {
  CRealRect rcBand = rcPaint;
  const double n = double(nBands);
  if (nDirection == nDirectionHorizontal) {
    rcBand.left = rcPaint.left + BandOffset(rcPaint.Width(), i, n);
    rcBand.right = rcBand.left + rcPaint.Width() / n;
  } else {
    rcBand.top = rcPaint.top - BandOffset(rcPaint.Height(), i, n);
    rcBand.bottom = rcBand.top - rcPaint.Height() / n;
  }
  return rcBand;
}

// What the gradient paints as one band: a run of adjacent bands, from its
// first band's first colour to its last band's last colour. Every band is a
// run of its own while there are at most as many as the strip cap; past it
// the bands are taken together in nMaxStrips runs as even as whole bands
// allow, so that the cap holds however many colours the list has.
struct CPaintedBand {
  CRealRect rect;
  const CColor* pFrom;
  const CColor* pTo;
};

unsigned int PaintedBandCount(const CFontFXParams& params) {
  const unsigned int nBands = params.m_Colors.GetCount() - 1;
  return nBands < unsigned(nMaxStrips) ? nBands : unsigned(nMaxStrips);
}

// Painted band k of PaintedBandCount: bands k × n / count up to
// (k + 1) × n / count of the n, rounded down.
CPaintedBand PaintedBand(const CFontFXParams& params, const CRealRect& rcPaint, unsigned int k) {
  const unsigned int nBands = params.m_Colors.GetCount() - 1;
  const unsigned long long nCount = PaintedBandCount(params);
  const unsigned int nFirst = unsigned(1ULL * k * nBands / nCount);
  const unsigned int nEnd = unsigned((k + 1ULL) * nBands / nCount);
  CPaintedBand band{BandRect(rcPaint, params.m_nDirection, nFirst, nBands), &params.m_Colors[nFirst],
                    &params.m_Colors[nEnd]};
  const CRealRect rcLast = BandRect(rcPaint, params.m_nDirection, nEnd - 1, nBands);
  if (params.m_nDirection == nDirectionHorizontal)
    band.rect.right = rcLast.right;
  else
    band.rect.bottom = rcLast.bottom;
  return band;
}

bool IsFiniteStep(double from, double to) {
  return std::isfinite(to - from) && std::isfinite(from + (to - from));
}

// From a finite box and finite colours, every value the strips hand the host
// is finite when every painted band's edges and extent are, and every colour
// step with its end: positions and mixed colours only run between those ends.
bool GradientIsFinite(const CFontFXParams& params, const CRealRect& rcPaint) {
  const unsigned int nPainted = PaintedBandCount(params);
  for (unsigned int k = 0; k < nPainted; ++k) {
    const CPaintedBand band = PaintedBand(params, rcPaint, k);
    if (!IsFinite(band.rect) || !IsFiniteStep(band.pFrom->red, band.pTo->red) ||
        !IsFiniteStep(band.pFrom->green, band.pTo->green) || !IsFiniteStep(band.pFrom->blue, band.pTo->blue))
      return false;
  }
  return true;
}

void FillGradient(HOST* pHOST, const CFontFXParams& params, const CRealRect& rcPaint) {
  const unsigned int nPainted = PaintedBandCount(params);
  for (unsigned int k = 0; k < nPainted; ++k) {
    const CPaintedBand band = PaintedBand(params, rcPaint, k);
    if (params.m_nDirection == nDirectionHorizontal) {
      CHorzGradientRect strips(band.rect, +1, StripShare(k, nPainted, rcPaint.Width()));
      GradientFill(pHOST, strips, *band.pFrom, *band.pTo);
    } else {
      CVertGradientRect strips(band.rect, -1, StripShare(k, nPainted, rcPaint.Height()));
      GradientFill(pHOST, strips, *band.pFrom, *band.pTo);
    }
  }
}

void StrokeOutline(HOST* pHOST, const CFontFXParams& params) {
  CGraphicsSave save(pHOST);
  pHOST->SetRGBColor(params.m_OutlineColor.red, params.m_OutlineColor.green,
                     params.m_OutlineColor.blue);
  pHOST->SetLineWidth(params.m_dLineWidth);
  pHOST->Stroke();
  save.Restore();
}

}  // namespace

int fonteffect(HOST* pHOST) {
  CTokenParamStream stream(pHOST);
  const int nCode = stream.Create();
  if (nCode != nResultOK) return nCode;

  CFontFXParams params;
  if (!params.ReadFrom(stream)) return nResultBadParameters;

  double x = 0, y = 0;
  pHOST->CurrentPoint(&x, &y);

  // A string whose numbers are all finite may still ask, on this path and
  // at this point, for a shape that cannot be represented: a box, a band or
  // a bent point that overflows. The run then stops before the first value
  // that is not finite would reach the host, and the string counts as
  // rejected. Values that are not finite because the host's own were pass
  // through.
  CEffect& effect = *params.m_pEffect;
  const CRealRect rcPaint(x, y, x + effect.Width(), y - effect.Height());
  const unsigned int nColors = params.m_Colors.GetCount();
  const bool bGradient = nColors > 1 && params.m_nDirection != nDirectionNone;
  if (bGradient && std::isfinite(x) && std::isfinite(y) && !GradientIsFinite(params, rcPaint))
    return nResultBadParameters;

  // Covers the distortion and all painting, so the host gets its own path,
  // colour, clip and line width back, also when an exception passes.
  CGraphicsSave save(pHOST);
  if (!TwistPath(pHOST, effect)) {
    save.Restore();
    return nResultBadParameters;
  }

  if (bGradient)
    FillGradient(pHOST, params, rcPaint);
  else if (nColors >= 1)
    FillSolid(pHOST, params.m_Colors[0]);

  if (params.m_bOutline) StrokeOutline(pHOST, params);
  save.Restore();
  return nResultOK;
}
