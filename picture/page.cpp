/*
 * Holds a cairo surface and its context from construction to the finished bytes. Drawing goes
 * through the context until Finish is called, once; Bytes is complete only after that. A PNG page
 * is encoded there from its pixels, while a vector page is finished so that cairo writes out the
 * rest.
 */
#include "picture/page.h"

#include <cmath>

#include "picture/png_encode.h"

CPage::CPage(EFormat format, double width, double height, const CBackground& background, double scale)
    : m_Format(format), m_dWidth(width), m_dHeight(height) {
  const CFormat& info = FormatInfo(format);
  if (info.bScales) m_dScale = scale;
  m_pSurface = info.pfnSurface(width, height, m_dScale, &m_Bytes);
  m_pContext = cairo_create(m_pSurface);
  cairo_scale(m_pContext, m_dScale, m_dScale);
  if (background.bPaint) {
    cairo_set_source_rgb(m_pContext, background.red, background.green, background.blue);
    cairo_paint(m_pContext);
  }
}

CPage::~CPage() {
  // Null once Finish has run, which destroys the context itself.
  if (m_pContext) cairo_destroy(m_pContext);
  cairo_surface_destroy(m_pSurface);
}

bool CPage::Finish(std::string& error) {
  cairo_destroy(m_pContext);
  m_pContext = nullptr;
  if (m_Format == EFormat::png) return AppendPng(m_pSurface, m_Bytes, error);
  // Read before finishing and again after, since finishing writes output and can fail too; an
  // earlier error is the one reported.
  cairo_status_t status = cairo_surface_status(m_pSurface);
  cairo_surface_finish(m_pSurface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(m_pSurface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = std::string("cairo could not draw the picture: ") + cairo_status_to_string(status);
    return false;
  }
  return true;
}

