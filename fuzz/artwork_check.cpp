#include "fuzz/artwork_check.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "artwork/artwork.h"

namespace {

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "artwork reader: %s\n", what);
  std::abort();
}

void Check(const CArtwork& artwork) {
  std::size_t elements = 0;
  for (const CArtworkShape& shape : artwork.shapes) {
    if (shape.path.empty() || shape.path.front().cmd != 'm') Broken("a shape's path does not begin with a move");
    if (!shape.style.fill.bPaint && !shape.style.stroke.bPaint) Broken("a shape with no paint was kept");
    if (!(shape.style.strokeWidth >= 0) || !std::isfinite(shape.style.strokeWidth)) Broken("a bad stroke width");
    if (!(shape.style.opacity >= 0 && shape.style.opacity <= 1)) Broken("an opacity outside 0 to 1");
    bool bClosed = false;
    for (std::size_t i = 0; i < shape.path.size(); ++i) {
      const HOSTPATH& e = shape.path[i];
      if (!std::isfinite(e.x) || !std::isfinite(e.y)) Broken("a point that is not finite");
      switch (e.cmd) {
        case 'm': bClosed = false; break;
        case 'l': case 'h':
          if (bClosed) Broken("drawing on after a close without a move");
          bClosed = e.cmd == 'h';
          break;
        case '1':
          if (bClosed || i + 2 >= shape.path.size() || shape.path[i + 1].cmd != '2' || shape.path[i + 2].cmd != 'c')
            Broken("a curve without both its control points and its end");
          i += 2;
          break;
        default: Broken("an element of a letter the reader does not make");
      }
    }
    elements += shape.path.size();
  }
  if (elements > nMaxArtworkPathElements) Broken("more path elements than the limit");
}

}  // namespace

void CheckArtworkRead(const std::string& document) {
  CArtwork artwork;
  std::string error;
  if (ReadArtwork(document, artwork, error)) Check(artwork);
  else if (error.empty()) Broken("a refusal without a reason");
}
