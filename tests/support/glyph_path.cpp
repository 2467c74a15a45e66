#include "tests/support/glyph_path.h"

#include "hosts/recording_host.h"

namespace {

// One closed contour around the box (x0, y0)-(x1, y1) with corners rounded by
// r: a straight side, then a quarter curve, four times.
void AddContour(std::vector<HOSTPATH>& path, double x0, double y0, double x1, double y1, double r) {
  const double k = r * 0.55;  // control distance of a quarter circle
  path.push_back(MakeElement('m', x0 + r, y0));
  path.push_back(MakeElement('l', x1 - r, y0));
  path.push_back(MakeElement('1', x1 - r + k, y0));
  path.push_back(MakeElement('2', x1, y0 + r - k));
  path.push_back(MakeElement('c', x1, y0 + r));
  path.push_back(MakeElement('l', x1, y1 - r));
  path.push_back(MakeElement('1', x1, y1 - r + k));
  path.push_back(MakeElement('2', x1 - r + k, y1));
  path.push_back(MakeElement('c', x1 - r, y1));
  path.push_back(MakeElement('l', x0 + r, y1));
  path.push_back(MakeElement('1', x0 + r - k, y1));
  path.push_back(MakeElement('2', x0, y1 - r + k));
  path.push_back(MakeElement('c', x0, y1 - r));
  path.push_back(MakeElement('l', x0, y0 + r));
  path.push_back(MakeElement('1', x0, y0 + r - k));
  path.push_back(MakeElement('2', x0 + r - k, y0));
  path.push_back(MakeElement('c', x0 + r, y0));
  path.push_back(MakeElement('h', x0 + r, y0));
}

}  // namespace

std::vector<HOSTPATH> GlyphPath(std::size_t count) {
  std::vector<HOSTPATH> path;
  path.reserve(count + nGlyphElements);
  for (std::size_t glyph = 0; path.size() < count; ++glyph) {
    const double x = 10.0 * double(glyph);
    AddContour(path, x + 1, 0, x + 9, 7, 3);
    AddContour(path, x + 3, 2, x + 7, 5, 1.5);
  }
  path.resize(count);
  return path;
}
