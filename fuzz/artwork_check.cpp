/*
 * Reads a document into an artwork and aborts, with a line on stderr, when the result breaks a
 * rule. An accepted document has its shapes checked first, then its texts, whose positions are
 * held against the number of shapes. A refused one only has to come with a reason.
 */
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
    // NaN makes both comparisons false, so the negated form rejects it as well.
    if (!(shape.style.opacity >= 0 && shape.style.opacity <= 1)) Broken("an opacity outside 0 to 1");
    bool bClosed = false;
    for (std::size_t i = 0; i < shape.path.size(); ++i) {
      const HOSTPATH& e = shape.path[i];
      if (!std::isfinite(e.x) || !std::isfinite(e.y)) Broken("a point that is not finite");
      switch (e.cmd) {
        case 'm': bClosed = false; break;
        case 'l': case 'h':
          // After a close only a move may follow: m l h m l passes, while m l h l and m l h h
          // abort.
          if (bClosed) Broken("drawing on after a close without a move");
          bClosed = e.cmd == 'h';
          break;
        case '1':
          // The bound is tested before the two elements after the '1' are read; in a path of four,
          // i may be at most 1.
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
  std::size_t characters = 0, at = 0;
  for (const CArtworkText& text : artwork.texts) {
    // Positions may repeat but not fall, and may equal the number of shapes, one past the last
    // index.
    if (text.at < at || text.at > artwork.shapes.size()) Broken("a text out of the painting order");
    at = text.at;
    if (text.runs.empty()) Broken("a text without runs was kept");
    for (double m : text.matrix)
      if (!std::isfinite(m)) Broken("a text's matrix is not finite");
    for (const CArtworkTextRun& run : text.runs) {
      std::size_t n = 0;
      // Counts the bytes that do not continue a UTF-8 character: C3 A9 adds one, so it needs one
      // place.
      for (char c : run.text) n += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
      if (n == 0 || n != run.places.size()) Broken("a run's places are not one a character");
      if (!(run.font.size >= 0) || !std::isfinite(run.font.letterSpacing) || !std::isfinite(run.font.wordSpacing))
        Broken("a bad font size or spacing");
      // NaN passes in x and y, but not in dx and dy.
      for (const CArtworkGlyphPlace& p : run.places)
        if (std::isinf(p.x) || std::isinf(p.y) || !std::isfinite(p.dx) || !std::isfinite(p.dy))
          Broken("a character's place is not finite");
      characters += n;
    }
  }
  if (characters > nMaxArtworkTextChars) Broken("more characters of text than the limit");
}

}  // namespace

void CheckArtworkRead(const std::string& document) {
  CArtwork artwork;
  std::string error;
  if (ReadArtwork(document, artwork, error)) Check(artwork);
  else if (error.empty()) Broken("a refusal without a reason");
}
