#ifndef PATHTEST_TOOLS_PAGE_H
#define PATHTEST_TOOLS_PAGE_H

// The picture being drawn, in the format that its file name asks for. It is
// drawn in memory and written to a file only at the end, so a failed run
// leaves no half-written file behind; a server hands the bytes out instead.

#include <cairo.h>

#include <string>

#include "tools/options.h"

enum class EFormat { png, svg, pdf };

// The format named "png", "svg" or "pdf" (letter case ignored); false for
// any other name.
bool FormatNamed(const std::string& name, EFormat& format);

// The format for a file name's extension; false for any other.
bool FormatOf(const std::string& path, EFormat& format);

class CPage {
public:
  CPage(EFormat format, double width, double height, const CBackground& background);
  ~CPage();
  CPage(const CPage&) = delete;
  CPage& operator=(const CPage&) = delete;

  cairo_t* Context() const { return m_pContext; }
  double Width() const { return m_dWidth; }
  double Height() const { return m_dHeight; }

  // Ends the drawing, leaving the picture's bytes in Bytes(); false with
  // the reason in error.
  bool Finish(std::string& error);
  const std::string& Bytes() const { return m_Bytes; }

  // Finishes the drawing and writes the file whole (WriteWholeFile); false
  // with the reason in error.
  bool WriteTo(const std::string& path, std::string& error);

private:
  EFormat m_Format;
  double m_dWidth, m_dHeight;
  std::string m_Bytes;  // what the vector surfaces have written so far
  cairo_surface_t* m_pSurface;
  cairo_t* m_pContext;
};

#endif
