// The parameter string, any bytes at all, through the whole command over a
// few glyphs of text hanging from a fixed current point.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/command_check.h"
#include "render/gradient.h"
#include "tests/support/glyph_path.h"

namespace {

// At most how many strips the string paints: the box size read the way the
// command reads the first token, one unit strip per unit of the larger side,
// and at most the strip cap over the whole gradient, and one more a band.
double PaintedStrips(const std::string& params, std::size_t nColours) {
  char* cursor = const_cast<char*>(params.c_str());
  const double width = std::strtod(cursor, &cursor);
  const double height = std::strtod(cursor, &cursor);
  const double extent = std::fmax(std::fabs(width), std::fabs(height));
  const double bands = nColours > 1 ? double(nColours - 1) : 1;
  return std::fmin(extent, nMaxStrips) + bands;
}

// Small paintings are logged and their call order checked.
constexpr double dMaxLoggedStrips = 2000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<HOSTPATH> glyphs = GlyphPath(4 * nGlyphElements);
  CCommandInput input;
  input.params.assign(reinterpret_cast<const char*>(data), size);
  input.path = glyphs;
  input.x = 10;
  input.y = 200;
  input.nMaxColours = MaxColours(input.params);
  input.bOrdinary = IsOrdinaryText(input.params);
  input.bLogging = PaintedStrips(input.params, input.nMaxColours) <= dMaxLoggedStrips;
  RunAndCheck(input);
  return 0;
}
