// pathtest-studio-lists DIR: writes what the studio's page asks the server
// for and that a page without a server must ship instead: effects.json, the
// list served at /api/effects, and limits.json, how wide the page may draw
// an outline and how large an SVG file it takes (its module bounds the rest
// of a request as the server does).

#include <iostream>
#include <nlohmann/json.hpp>

#include "hosts/stroke_width.h"
#include "picture/file_output.h"
#include "studio/limits.h"
#include "studio/routes.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: pathtest-studio-lists DIR\n";
    return 2;
  }
  const std::string dir = argv[1];
  const nlohmann::json limits = {{"strokeDiagonals", dStrokeDiagonals}, {"maxArtworkBytes", nMaxArtworkRequestBytes}};
  std::string error;
  if (!WriteWholeFile(dir + "/effects.json", EffectsJson() + "\n", error) ||
      !WriteWholeFile(dir + "/limits.json", limits.dump() + "\n", error)) {
    std::cerr << "pathtest-studio-lists: " << error << "\n";
    return 1;
  }
  return 0;
}
