#include "plugin/command.h"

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

// One band per pair of adjacent colours. Each band's moving edges come from
// the paint rectangle and the band's index alone, so rounding never drifts
// from one band to the next.
void FillGradient(HOST* pHOST, const CFontFXParams& params, const CRealRect& rcPaint) {
  CRealRect rcBand = rcPaint;
  const unsigned int nBands = params.m_Colors.GetCount() - 1;
  const double n = double(nBands);
  const double dWidth = rcPaint.Width();
  const double dHeight = rcPaint.Height();
  for (unsigned int i = 0; i < nBands; ++i) {
    const CColor& from = params.m_Colors[i];
    const CColor& to = params.m_Colors[i + 1];
    if (params.m_nDirection == nDirectionHorizontal) {
      rcBand.left = rcPaint.left + (dWidth * double(i)) / n;
      rcBand.right = rcBand.left + dWidth / n;
      CHorzGradientRect strips(rcBand, +1, StripShare(i, nBands, dWidth));
      GradientFill(pHOST, strips, from, to);
    } else {
      rcBand.top = rcPaint.top - (dHeight * double(i)) / n;
      rcBand.bottom = rcBand.top - dHeight / n;
      CVertGradientRect strips(rcBand, -1, StripShare(i, nBands, dHeight));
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

  // Covers the distortion and all painting, so the host gets its own path,
  // colour, clip and line width back, also when an exception passes.
  CGraphicsSave save(pHOST);
  CEffect& effect = *params.m_pEffect;
  TwistPath(pHOST, effect);

  const CRealRect rcPaint(x, y, x + effect.Width(), y - effect.Height());
  const unsigned int nColors = params.m_Colors.GetCount();
  if (nColors > 1 && params.m_nDirection != nDirectionNone)
    FillGradient(pHOST, params, rcPaint);
  else if (nColors >= 1)
    FillSolid(pHOST, params.m_Colors[0]);

  if (params.m_bOutline) StrokeOutline(pHOST, params);
  save.Restore();
  return nResultOK;
}
