// Text in artwork through pathtest-preview: each fixture bent in place with
// the empty effect and drawn by librsvg, against librsvg's drawing of the
// fixture itself, its text laid out by librsvg's own Pango; or, where
// librsvg does not draw what the fixture asks (lists of positions, word
// spacing), of a reference that asks the same in what librsvg does draw.

#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "artwork/artwork.h"
#include "picture/artwork_text.h"
#include "tests/support/tool_files.h"

namespace {

// Two drawings of one size compared: the pixels either draws something
// other than white in, the pixels where the two differ in a channel by
// more than levels, and the ink's bounds in each.
struct CComparison {
  int ink = 0, differing = 0;
  int bounds[2][4] = {{1 << 30, 1 << 30, -1, -1}, {1 << 30, 1 << 30, -1, -1}};  // left, top, right, bottom
  std::string error;
};

CComparison Compare(const std::string& a, const std::string& b, int levels) {
  CComparison c;
  cairo_surface_t* s[2] = {cairo_image_surface_create_from_png(a.c_str()),
                           cairo_image_surface_create_from_png(b.c_str())};
  const int w = cairo_image_surface_get_width(s[0]), h = cairo_image_surface_get_height(s[0]);
  if (cairo_surface_status(s[0]) || cairo_surface_status(s[1])) c.error = "a drawing could not be read";
  else if (w != cairo_image_surface_get_width(s[1]) || h != cairo_image_surface_get_height(s[1]))
    c.error = "the drawings differ in size";
  for (int y = 0; c.error.empty() && y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t v[2];
      bool bInk[2];
      for (int i = 0; i < 2; ++i) {
        std::memcpy(&v[i], cairo_image_surface_get_data(s[i]) + y * cairo_image_surface_get_stride(s[i]) + 4 * x, 4);
        bInk[i] = (v[i] & 0xffffff) < 0xe0e0e0;
        if (bInk[i]) {
          int* r = c.bounds[i];
          r[0] = std::min(r[0], x), r[1] = std::min(r[1], y), r[2] = std::max(r[2], x), r[3] = std::max(r[3], y);
        }
      }
      c.ink += bInk[0] || bInk[1];
      bool bDiffer = false;
      for (int shift = 0; shift < 32; shift += 8)
        bDiffer = bDiffer || std::abs(int(v[0] >> shift & 255) - int(v[1] >> shift & 255)) > levels;
      c.differing += bDiffer;
    }
  cairo_surface_destroy(s[0]);
  cairo_surface_destroy(s[1]);
  return c;
}

class ArtworkTextTest : public ::testing::TestWithParam<const char*> {
protected:
  ArtworkTextTest() {
    char pattern[] = "/tmp/pathtest-artwork-text.XXXXXX";
    dir = mkdtemp(pattern);
  }
  ~ArtworkTextTest() override {
    if (!HasFailure()) std::system(("rm -rf " + Quoted(dir)).c_str());
    else std::fprintf(stderr, "files kept in %s\n", dir.c_str());
  }
  std::string In(const std::string& name) const { return dir + "/" + name; }
  int Run(const std::string& command) {
    const int status = std::system((command + " 2>" + Quoted(In("err"))).c_str());
    err = ReadFile(In("err"));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string dir, err;
};

// The fixtures are drawn at twice their size; among them families named in
// another script than Latin, in an attribute, a style and a style sheet. The outlines and librsvg's
// own text come from the same fonts and Pango, and here no pixel of them
// differs by more than 8 of 255; the bounds leave room for a font or a
// rasteriser of another version to move an edge by one pixel, a glyph out
// of place, a wrong font, size or anchor differs in a tenth of the inked
// pixels or more.
constexpr int nLevelsApart = 32;
constexpr double dMostDiffering = 0.01;
constexpr int nMostBoundsApart = 1;

TEST_P(ArtworkTextTest, TextBentInPlaceWithTheEmptyEffectStaysWhereLibrsvgDrawsIt) {
  const std::string fixture = std::string(FIXTURES) + "/" + GetParam() + ".svg";
  ASSERT_EQ(Run(std::string(PREVIEW) + " --plugin " + Quoted(PLUGIN) + " --svg-in " + Quoted(fixture) +
                " --in-place --background none -o " + Quoted(In("bent.svg")) + " -- '1 1;;();;'"),
            0)
      << err;
  EXPECT_EQ(err, "") << "no warnings for text that is laid out whole";
  const std::string reference = std::string(FIXTURES) + "/" + GetParam() + ".reference.svg";
  ASSERT_EQ(Run("rsvg-convert -z 2 " + Quoted(Exists(reference) ? reference : fixture) + " -o " +
                Quoted(In("fixture.png"))),
            0)
      << err;
  ASSERT_EQ(Run("rsvg-convert -z 2 " + Quoted(In("bent.svg")) + " -o " + Quoted(In("bent.png"))), 0) << err;
  const CComparison c = Compare(In("fixture.png"), In("bent.png"), nLevelsApart);
  ASSERT_EQ(c.error, "");
  ASSERT_GT(c.ink, 0);
  EXPECT_LE(c.differing, dMostDiffering * c.ink) << c.differing << " of " << c.ink << " inked pixels differ";
  for (int k = 0; k < 4; ++k)
    EXPECT_LE(std::abs(c.bounds[0][k] - c.bounds[1][k]), nMostBoundsApart)
        << "the ink's " << (const char*[]){"left", "top", "right", "bottom"}[k] << " edge: librsvg "
        << c.bounds[0][k] << ", bent " << c.bounds[1][k];
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ArtworkTextTest,
                         ::testing::Values("anchors", "tspans", "positions", "spacing", "transform", "defaults", "families"));

// A real bend takes the text with the shapes, in one run of the command.
TEST_F(ArtworkTextTest, TextIsBentWithTheShapesInOneRun) {
  const std::string fixture = std::string(FIXTURES) + "/tspans.svg";
  ASSERT_EQ(Run(std::string(PREVIEW) + " --plugin " + Quoted(PLUGIN) + " --svg-in " + Quoted(fixture) + " --trace " +
                Quoted(In("trace")) + " -o " + Quoted(In("bent.svg")) + " '300 100;;();SlantUp;.5'"),
            0)
      << err;
  const std::string trace = ReadFile(In("trace"));
  std::size_t runs = 0;
  for (std::size_t at = trace.find("PathLength("); at != std::string::npos; at = trace.find("PathLength(", at + 1))
    ++runs;
  EXPECT_EQ(runs, 1u);
  const std::string bent = ReadFile(In("bent.svg"));
  std::size_t paths = 0;
  for (std::size_t at = bent.find("<path "); at != std::string::npos; at = bent.find("<path ", at + 1)) ++paths;
  EXPECT_EQ(paths, 1 + 4u) << "the background rect and the four runs of the text that have glyphs";
  EXPECT_FALSE(std::regex_search(bent, std::regex(R"(M-?[0-9.]+ -?[0-9.]+ ?(M|"))")))
      << "no subpath is a move alone";
  EXPECT_NE(bent.find("fill=\"#0000c0\""), std::string::npos) << "the blue run keeps its paint";
}

CArtwork LaidOut(const std::string& body) {
  CArtwork artwork;
  std::string error;
  EXPECT_TRUE(ReadArtwork("<svg xmlns='http://www.w3.org/2000/svg'>" + body + "</svg>", artwork, error)) << error;
  EXPECT_TRUE(LayOutArtworkText(artwork, nullptr, error)) << error;
  EXPECT_TRUE(artwork.texts.empty());
  return artwork;
}

bool Has(const std::vector<std::string>& warnings, const std::string& part) {
  for (const std::string& warning : warnings)
    if (warning.find(part) != std::string::npos) return true;
  return false;
}

TEST(ArtworkTextLayoutTest, EachRunBecomesAShapeWhereTheTextStands) {
  const CArtwork artwork = LaidOut(
      "<rect id='r' width='1' height='1'/>"
      "<text id='t' y='20' font-family='DejaVu Sans' font-size='20'>A<tspan id='u' fill='#00f'>A</tspan></text>"
      "<text font-size='0'>unseen</text><circle id='c' r='1'/>");
  std::vector<std::string> ids;
  for (const CArtworkShape& shape : artwork.shapes) ids.push_back(shape.id + " " + shape.element);
  EXPECT_EQ(ids, (std::vector<std::string>{"r rect", "t text", "u tspan", "c circle"}));
  EXPECT_EQ(artwork.warnings, std::vector<std::string>{}) << "a size of nothing draws nothing, as SVG says";
  ASSERT_EQ(artwork.shapes.size(), 4u);
  // An A stands on the baseline and is about two thirds of the size high,
  // the second one after the first.
  double left[2], right[2], top = 1e9, bottom = -1e9;
  for (int k = 0; k < 2; ++k) {
    left[k] = 1e9, right[k] = -1e9;
    for (const HOSTPATH& e : artwork.shapes[1 + k].path) {
      left[k] = std::min(left[k], e.x), right[k] = std::max(right[k], e.x);
      top = std::min(top, e.y), bottom = std::max(bottom, e.y);
    }
  }
  EXPECT_NEAR(bottom, 20, 0.01);
  EXPECT_NEAR(top, 20 - 0.73 * 20, 1);
  EXPECT_GE(left[0], -0.5);
  EXPECT_GT(left[1], right[0] - 1);
  EXPECT_EQ(artwork.shapes[2].style.fill.rgb, 0x0000ffu);
}

TEST(ArtworkTextLayoutTest, AMissingFamilyAndCharactersNoFontHasAreNamed) {
  const CArtwork missing = LaidOut("<text id='t' font-family='NoSuchFamilyAnywhere, serif'>x</text>");
  EXPECT_TRUE(Has(missing.warnings, "the font family 'NoSuchFamilyAnywhere' is not installed")) << missing.warnings.size();
  EXPECT_EQ(missing.shapes.size(), 1u);
  const CArtwork boxes = LaidOut("<text>a\xf4\x8f\xbf\xbd</text>");
  EXPECT_TRUE(Has(boxes.warnings, "the text 'a\xf4\x8f\xbf\xbd': 1 character of the text has no glyph"))
      << (boxes.warnings.empty() ? "" : boxes.warnings[0]);
}

}  // namespace
