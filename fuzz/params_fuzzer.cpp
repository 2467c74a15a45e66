// The parameter string, any bytes at all, through the whole command over a
// few glyphs of text hanging from a fixed current point.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/command_check.h"
#include "fuzz/glyph_path.h"

namespace {

// Whether the painting stays small enough to log every call: read the box
// size the way the command reads the first token, and allow for one unit
// strip per unit of the larger side in every band.
bool SmallPainting(const std::string& params, std::size_t nColours) {
  char* cursor = const_cast<char*>(params.c_str());
  const double width = std::strtod(cursor, &cursor);
  const double height = std::strtod(cursor, &cursor);
  const double extent = std::fmax(std::fabs(width), std::fabs(height));
  return extent <= 1000 && double(nColours) * (extent + 2) * 9 <= 20000;
}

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
  input.bLogging = SmallPainting(input.params, input.nMaxColours);
  RunAndCheck(input);
  return 0;
}
