#ifndef PATHTEST_PICTURE_PAGE_H
#define PATHTEST_PICTURE_PAGE_H

// The picture being drawn, in the format that its file name asks for. It is
// drawn in memory and written to a file only at the end, so a failed run
// leaves no half-written file behind; a server hands the bytes out instead.

#include <cairo.h>

#include <string>

#include "hosts/background.h"
#include "picture/formats.h"

// A page of width by height units. A PNG page has scale pixels per unit (its
// image is width × scale by height × scale, rounded up); SVG and PDF pages
// keep their units, points, and take no scale. The context draws in units
// either way.
class CPage {
public:
  CPage(EFormat format, double width, double height, const CBackground& background, double scale = 1);
  ~CPage();
  CPage(const CPage&) = delete;
  CPage& operator=(const CPage&) = delete;

  cairo_t* Context() const { return m_pContext; }
  double Width() const { return m_dWidth; }
  double Height() const { return m_dHeight; }
  // Device pixels per unit: the scale of a PNG page, 1 for the others.
  double Scale() const { return m_dScale; }

  // Ends the drawing, leaving the picture's bytes in Bytes(); false with
  // the reason in error.
  bool Finish(std::string& error);
  const std::string& Bytes() const { return m_Bytes; }

private:
  EFormat m_Format;
  double m_dWidth, m_dHeight;
  double m_dScale = 1;
  std::string m_Bytes;  // what the vector surfaces have written so far
  cairo_surface_t* m_pSurface;
  cairo_t* m_pContext;
};

#endif
