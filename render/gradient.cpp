#include "render/gradient.h"

#include <cmath>

namespace {

// More strips than the cap allows would be needed at this step. False for a
// NaN, zero or negative extent, which get no strip at all.
bool NeedsWidening(double extent, double step) {
  return extent / std::fabs(step) > nMaxStrips;
}

// The step that sweeps the extent in exactly nMaxStrips strips, in the
// direction the caller's step points.
double WidenedStep(double extent, double step) {
  return std::copysign(extent / nMaxStrips, step);
}

}  // namespace

void DrawRect(HOST* pHOST, const CRealRect& rect) {
  pHOST->MoveTo(rect.left, rect.top);
  pHOST->LineTo(rect.left, rect.bottom);
  pHOST->LineTo(rect.right, rect.bottom);
  pHOST->LineTo(rect.right, rect.top);
  pHOST->LineTo(rect.left, rect.top);
}

CHorzGradientRect::CHorzGradientRect(const CRealRect& area, double step)
    : m_rcArea(area), m_dPos(0), m_dStep(step), m_nStrip(0),
      m_bWidened(NeedsWidening(area.Width(), step)) {
  if (m_bWidened) m_dStep = WidenedStep(area.Width(), step);
}

void CHorzGradientRect::Reset() {
  m_dPos = m_rcArea.left;
  m_nStrip = 0;
}

bool CHorzGradientRect::More() const {
  return m_nStrip < nMaxStrips && m_dPos < m_rcArea.right;
}

double CHorzGradientRect::GetPos() const {
  return (m_dPos - m_rcArea.left) / m_rcArea.Width();
}

CRealRect CHorzGradientRect::Next() {
  ++m_nStrip;
  const bool bLast = m_bWidened && m_nStrip == nMaxStrips;
  const double dEnd = bLast ? m_rcArea.right : m_dPos + m_dStep;
  const CRealRect strip(m_dPos, m_rcArea.top, dEnd, m_rcArea.bottom);
  m_dPos = dEnd;
  return strip;
}

CVertGradientRect::CVertGradientRect(const CRealRect& area, double step)
    : m_rcArea(area), m_dPos(0), m_dStep(step), m_nStrip(0),
      m_bWidened(NeedsWidening(area.Height(), step)) {
  if (m_bWidened) m_dStep = WidenedStep(area.Height(), step);
}

void CVertGradientRect::Reset() {
  m_dPos = m_rcArea.top;
  m_nStrip = 0;
}

bool CVertGradientRect::More() const {
  return m_nStrip < nMaxStrips && m_dPos > m_rcArea.bottom;
}

double CVertGradientRect::GetPos() const {
  return (m_rcArea.top - m_dPos) / m_rcArea.Height();
}

CRealRect CVertGradientRect::Next() {
  ++m_nStrip;
  const bool bLast = m_bWidened && m_nStrip == nMaxStrips;
  const double dEnd = bLast ? m_rcArea.bottom : m_dPos + m_dStep;
  const CRealRect strip(m_rcArea.left, m_dPos, m_rcArea.right, dEnd);
  m_dPos = dEnd;
  return strip;
}
