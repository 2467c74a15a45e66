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

bool IsFiniteStep(double from, double to) {
  return std::isfinite(to - from) && std::isfinite(from + (to - from));
}

// From a finite box and finite colours, every value the strips hand the host
// is finite when every band's edges and extent are, and every colour step
// with its end: positions and mixed colours only run between those ends.
bool GradientIsFinite(const CFontFXParams& params, const CRealRect& rcPaint) {
  const unsigned int nBands = params.m_Colors.GetCount() - 1;
  for (unsigned int i = 0; i < nBands; ++i) {
    const CColor& from = params.m_Colors[i];
    const CColor& to = params.m_Colors[i + 1];
    if (!IsFinite(BandRect(rcPaint, params.m_nDirection, i, nBands)) ||
        !IsFiniteStep(from.red, to.red) || !IsFiniteStep(from.green, to.green) ||
        !IsFiniteStep(from.blue, to.blue))
      return false;
  }
  return true;
}

void FillGradient(HOST* pHOST, const CFontFXParams& params, const CRealRect& rcPaint) {
  const unsigned int nBands = params.m_Colors.GetCount() - 1;
  for (unsigned int i = 0; i < nBands; ++i) {
    const CColor& from = params.m_Colors[i];
    const CColor& to = params.m_Colors[i + 1];
    const CRealRect rcBand = BandRect(rcPaint, params.m_nDirection, i, nBands);
    if (params.m_nDirection == nDirectionHorizontal) {
      CHorzGradientRect strips(rcBand, +1, StripShare(i, nBands, rcPaint.Width()));
      GradientFill(pHOST, strips, from, to);
    } else {
      CVertGradientRect strips(rcBand, -1, StripShare(i, nBands, rcPaint.Height()));
      GradientFill(pHOST, strips, from, to);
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
