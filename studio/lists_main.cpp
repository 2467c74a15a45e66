// pathtest-studio-lists DIR: writes what the studio's page asks the server
// for and that a page without a server must ship instead: effects.json, the
// list served at /api/effects, and limits.json, the bounds the server puts
// on one request, with the warning it gives when it draws a stroke narrower.

#include <iostream>
#include <nlohmann/json.hpp>

#include "hosts/cairo_host.h"
#include "hosts/subdivide.h"
#include "picture/file_output.h"
#include "explain/messages.h"
#include "picture/defaults.h"
#include "studio/limits.h"
#include "studio/routes.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: pathtest-studio-lists DIR\n";
    return 2;
  }
  const std::string dir = argv[1];
  const nlohmann::json limits = {
      {"maxTextBytes", nMaxTextBytes}, {"maxParameterBytes", nMaxParameterBytes},
      {"maxPageSide", dMaxPageSide},   {"maxPageArea", dMaxPageArea},
      {"pageMargin", dPageMargin},     {"maxPieces", dMaxPieces},
      {"maxPiecesPerSegment", nMaxPiecesPerSegment}, {"flatness", dDefaultFlatness},
      {"strokeDiagonals", dStrokeDiagonals},
      {"clampedStrokeWarning", ClampedStrokeText(dStrokeDiagonals)},
  };
  std::string error;
  if (!WriteWholeFile(dir + "/effects.json", EffectsJson() + "\n", error) ||
      !WriteWholeFile(dir + "/limits.json", limits.dump() + "\n", error)) {
    std::cerr << "pathtest-studio-lists: " << error << "\n";
    return 1;
  }
  return 0;
}
