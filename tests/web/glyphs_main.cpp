// pathtest_glyphs: lays out each text of a JSON array read from standard
// input ([{"text", "font", "align"}, ...]) as the cairo host does and prints
// what the layout set, as a JSON array of the same length: for each text its
// lines, each with its start, its baseline and its runs in visual order,
// each run with its face's file and index, its bidi level and its glyphs as
// [id, advance, x offset, y offset, cluster] in Pango units. The static
// studio's layout is held to it.

#include <iostream>
#include <nlohmann/json.hpp>

#include "hosts/text_path.h"

int main() {
  nlohmann::json cases;
  try {
    std::cin >> cases;
  } catch (const nlohmann::json::exception& error) {
    std::cerr << "pathtest_glyphs: the input is not JSON: " << error.what() << "\n";
    return 2;
  }
  nlohmann::json out = nlohmann::json::array();
  for (const auto& item : cases) {
    const std::string align = item.value("align", "left");
    nlohmann::json lines = nlohmann::json::array();
    for (const CTextLine& line : TextGlyphs(item.at("text").get<std::string>(), item.at("font").get<std::string>(),
                                            align == "center"  ? ETextAlign::center
                                            : align == "right" ? ETextAlign::right
                                                               : ETextAlign::left)) {
      nlohmann::json runs = nlohmann::json::array();
      for (const CTextRun& run : line.runs) {
        nlohmann::json glyphs = nlohmann::json::array();
        for (const CTextGlyph& g : run.glyphs)
          glyphs.push_back({g.id, g.advance, g.xOffset, g.yOffset, g.cluster});
        runs.push_back({{"file", run.file}, {"index", run.faceIndex}, {"level", run.level}, {"glyphs", glyphs}});
      }
      lines.push_back({{"x", line.x}, {"baseline", line.baseline}, {"runs", runs}});
    }
    out.push_back(lines);
  }
  std::cout << out.dump() << "\n";
  return 0;
}
