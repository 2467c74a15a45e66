#include "picture/page.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <strings.h>

#include <cmath>

#include "picture/file_output.h"
#include "picture/png_encode.h"

namespace {

cairo_status_t Collect(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool FormatNamed(const std::string& name, EFormat& format) {
  if (strcasecmp(name.c_str(), "png") == 0) format = EFormat::png;
  else if (strcasecmp(name.c_str(), "svg") == 0) format = EFormat::svg;
  else if (strcasecmp(name.c_str(), "pdf") == 0) format = EFormat::pdf;
  else return false;
  return true;
}

bool FormatOf(const std::string& path, EFormat& format) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
  return FormatNamed(path.substr(dot + 1), format);
}

CPage::CPage(EFormat format, double width, double height, const CBackground& background, double scale)
    : m_Format(format), m_dWidth(width), m_dHeight(height) {
  switch (format) {
    case EFormat::png:
      m_dScale = scale;
      m_pSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(std::ceil(width * scale)),
                                              int(std::ceil(height * scale)));
      break;
    case EFormat::svg:
      m_pSurface = cairo_svg_surface_create_for_stream(Collect, &m_Bytes, width, height);
      break;
    case EFormat::pdf:
      m_pSurface = cairo_pdf_surface_create_for_stream(Collect, &m_Bytes, width, height);
      break;
  }
  m_pContext = cairo_create(m_pSurface);
  cairo_scale(m_pContext, m_dScale, m_dScale);
  if (background.bPaint) {
    cairo_set_source_rgb(m_pContext, background.red, background.green, background.blue);
    cairo_paint(m_pContext);
  }
}

CPage::~CPage() {
  if (m_pContext) cairo_destroy(m_pContext);
  cairo_surface_destroy(m_pSurface);
}

bool CPage::Finish(std::string& error) {
  cairo_destroy(m_pContext);
  m_pContext = nullptr;
  if (m_Format == EFormat::png) return AppendPng(m_pSurface, m_Bytes, error);
  cairo_status_t status = cairo_surface_status(m_pSurface);
  cairo_surface_finish(m_pSurface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(m_pSurface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = std::string("cairo could not draw the picture: ") + cairo_status_to_string(status);
    return false;
  }
  return true;
}

bool CPage::WriteTo(const std::string& path, std::string& error) {
  if (!Finish(error)) return false;
  if (WriteWholeFile(path, m_Bytes, error)) return true;
  error = "cannot write '" + path + "': " + error;
  return false;
}
