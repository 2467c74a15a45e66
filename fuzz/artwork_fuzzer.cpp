// Any bytes as an SVG document through the artwork reader, with a
// dictionary of SVG's and CSS's tokens (artwork.dict) to build from.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/artwork_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckArtworkRead(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
