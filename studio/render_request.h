#ifndef PATHTEST_STUDIO_RENDER_REQUEST_H
#define PATHTEST_STUDIO_RENDER_REQUEST_H

// The body of POST /api/render: the parameter string and how to draw it,
// every field but "params" optional with the preview's defaults. Without
// "page" the page is fitted to the drawing, as the preview fits it. "svg",
// an SVG file's text, takes the place of "text" and "font".

#include <string>

#include "hosts/background.h"
#include "hosts/text_path.h"
#include "picture/defaults.h"
#include "picture/page.h"

struct CRenderRequest {
  std::string sParams;
  std::string sText;
  std::string sSvg;          // an SVG file whose shapes are bent in place of the text; empty: the text
  bool bKeepAspect = false;  // with sSvg: the box's height from the artwork's proportions
  std::string sFont;
  bool bFitPage = true;  // no page given
  double dPageWidth = 0, dPageHeight = 0;
  ETextAlign Align = ETextAlign::left;
  double dScale = 1;  // PNG pixels per unit
  CBackground Background;
  double dSubdivide = 0;  // 0: the outlines as they are
  EFormat Format = EFormat::png;  // unless asked, the format of the preview's default output
};

// Reads a JSON body into request; false with an HTTP status (400 for a
// malformed request, 413 for one past a limit) and a one-line reason.
bool ReadRenderRequest(const std::string& body, CRenderRequest& request, int& status, std::string& reason);

#endif
