#ifndef PATHTEST_STUDIO_RENDER_REQUEST_H
#define PATHTEST_STUDIO_RENDER_REQUEST_H

// The body of POST /api/render: the parameter string and how to draw it,
// every field but "params" optional with the preview's defaults. Without
// "page" the page is fitted to the drawing, as the preview fits it. "svg",
// an SVG file's text, takes the place of "text" and "font".

#include <string>

#include "picture/picture.h"

// Reads a JSON body into request; false with an HTTP status (400 for a
// malformed request, 413 for one past a limit) and a one-line reason.
bool ReadRenderRequest(const std::string& body, CPictureJob& request, int& status, std::string& reason);

#endif
