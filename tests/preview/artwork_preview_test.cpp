// pathtest-preview --svg-in end to end: a logo of three shapes bent in one
// run, written as SVG, PNG and PDF and opened in librsvg and poppler; the
// string's colours painting it whole; refused files; standard input and the
// kept aspect.

#include <gtest/gtest.h>

#include <cairo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/tool_files.h"

namespace {

const char* const szLogo =
    "<svg xmlns='http://www.w3.org/2000/svg' width='120' height='60' viewBox='0 0 120 60'>\n"
    "  <g style='stroke:none'>\n"
    "    <rect id='badge' x='0' y='10' width='60' height='40' rx='8' fill='#ff0000'/>\n"
    "    <circle id='dot' cx='85' cy='30' r='15' style='fill:#0000ff'/>\n"
    "  </g>\n"
    "  <polygon id='star' points='105,0 110,20 120,22 110,28 115,50 105,34 95,50 100,28 90,22 100,20' "
    "fill='#00c000'/>\n"
    "</svg>\n";

// How many pixels of a picture are near each of the logo's colours (and
// near none: neither white nor one of them).
std::map<std::string, int> ColourCounts(const std::string& png) {
  std::map<std::string, int> counts;
  cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
  EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS) << png;
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; data && y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t v;
      std::memcpy(&v, data + y * stride + 4 * x, sizeof v);
      const int r = v >> 16 & 255, g = v >> 8 & 255, b = v & 255;
      auto near = [&](int R, int G, int B) { return std::abs(r - R) + std::abs(g - G) + std::abs(b - B) < 30; };
      if (near(255, 0, 0)) ++counts["red"];
      else if (near(0, 0, 255)) ++counts["blue"];
      else if (near(0, 192, 0)) ++counts["green"];
      else if (near(0, 255, 0)) ++counts["string green"];
      else if (!near(255, 255, 255)) ++counts["other"];
    }
  cairo_surface_destroy(s);
  return counts;
}

class ArtworkPreviewTest : public ::testing::Test {
protected:
  ArtworkPreviewTest() {
    char pattern[] = "/tmp/pathtest-artwork-test.XXXXXX";
    dir = mkdtemp(pattern);
    std::ofstream(In("logo.svg")) << szLogo;
  }
  ~ArtworkPreviewTest() override {
    if (!HasFailure()) std::system(("rm -rf " + Quoted(dir)).c_str());
    else std::fprintf(stderr, "files kept in %s\n", dir.c_str());
  }

  std::string In(const std::string& name) const { return dir + "/" + name; }

  // The exit status of a command line, its standard error in err.
  int Run(const std::string& command) {
    const int status = std::system((command + " 2>" + Quoted(In("err"))).c_str());
    err = ReadFile(In("err"));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  int Preview(const std::string& args) {
    return Run(std::string(PREVIEW) + " --plugin " + Quoted(PLUGIN) + " " + args);
  }

  std::string dir, err;
};

const char* const szBend = "'300 150;;();SlantUp;.5'";

// The <path> elements of an SVG file: id, fill and d.
struct CPathElement {
  std::string id, fill, d;
};
std::vector<CPathElement> Paths(const std::string& svg) {
  std::vector<CPathElement> paths;
  const std::regex element("<path(\\s[^>]*)/>");
  auto attribute = [](const std::string& text, const std::string& name) {
    std::smatch m;
    return std::regex_search(text, m, std::regex(" " + name + "=\"([^\"]*)\"")) ? m[1].str() : std::string();
  };
  for (std::sregex_iterator it(svg.begin(), svg.end(), element), end; it != end; ++it) {
    const std::string attributes = (*it)[1];
    paths.push_back({attribute(attributes, "id"), attribute(attributes, "fill"), attribute(attributes, "d")});
  }
  return paths;
}

TEST_F(ArtworkPreviewTest, ALogoOfThreeShapesIsBentInOneRunAndKeepsEachShapesColour) {
  ASSERT_EQ(Preview("--svg-in " + Quoted(In("logo.svg")) + " --trace " + Quoted(In("trace")) + " -o " +
                    Quoted(In("bent.svg")) + " " + szBend),
            0)
      << err;
  EXPECT_EQ(err, "");
  const std::string trace = ReadFile(In("trace"));
  size_t runs = 0;
  for (size_t at = trace.find("PathLength("); at != std::string::npos; at = trace.find("PathLength(", at + 1)) ++runs;
  EXPECT_EQ(runs, 1u) << "one run of the command bends the whole artwork";

  const std::vector<CPathElement> paths = Paths(ReadFile(In("bent.svg")));
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_EQ(paths[0].id + " " + paths[0].fill, "badge #ff0000");
  EXPECT_EQ(paths[1].id + " " + paths[1].fill, "dot #0000ff");
  EXPECT_EQ(paths[2].id + " " + paths[2].fill, "star #00c000");
  // Bent: the same shapes through the identity effect are elsewhere.
  ASSERT_EQ(Preview("--svg-in " + Quoted(In("logo.svg")) + " -o " + Quoted(In("plain.svg")) + " '300 150;;();;'"), 0);
  const std::vector<CPathElement> plain = Paths(ReadFile(In("plain.svg")));
  ASSERT_EQ(plain.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_NE(paths[i].d, plain[i].d) << paths[i].id;
  // The identity moves the logo's bounds to the box's corner, 20 in from the
  // page's: the badge's first point, past its rounded corner, 8 further.
  EXPECT_EQ(plain[0].d.substr(0, 4), "M28 ");

  // The same picture in the preview's own PNG and in librsvg and poppler.
  ASSERT_EQ(Preview("--svg-in " + Quoted(In("logo.svg")) + " -o " + Quoted(In("bent.png")) + " " + szBend), 0);
  ASSERT_EQ(Preview("--svg-in " + Quoted(In("logo.svg")) + " -o " + Quoted(In("bent.pdf")) + " " + szBend), 0);
  // A point is a pixel at 72 dpi, as in poppler below.
  ASSERT_EQ(Run("rsvg-convert -d 72 -p 72 " + Quoted(In("bent.svg")) + " -o " + Quoted(In("rsvg.png"))), 0) << err;
  ASSERT_EQ(Run("pdftoppm -r 72 -png -singlefile " + Quoted(In("bent.pdf")) + " " + Quoted(In("poppler"))), 0) << err;
  const std::map<std::string, int> own = ColourCounts(In("bent.png"));
  for (const char* colour : {"red", "blue", "green"}) EXPECT_GT(own.at(colour), 1000) << colour;
  for (const char* picture : {"rsvg.png", "poppler.png"}) {
    const std::map<std::string, int> other = ColourCounts(In(picture));
    for (const char* colour : {"red", "blue", "green"}) {
      ASSERT_TRUE(other.count(colour)) << picture << " shows no " << colour;
      EXPECT_NEAR(other.at(colour), own.at(colour), own.at(colour) * 0.03) << picture << ", " << colour;
    }
    EXPECT_EQ(other.count("string green"), 0u) << picture;
  }
}

// With fill colours in the string the command paints the artwork as it
// paints text, in its own colours only; its outline goes over the shapes'
// own paint when the string has none.
TEST_F(ArtworkPreviewTest, TheStringsColoursPaintTheWholeArtworkAndItsOutlineGoesOverTheShapes) {
  ASSERT_EQ(Preview("--svg-in " + Quoted(In("logo.svg")) + " -o " + Quoted(In("green.png")) +
                    " '300 150;;(0 1 0;);SlantUp;.5'"),
            0)
      << err;
  const std::map<std::string, int> green = ColourCounts(In("green.png"));
  EXPECT_GT(green.at("string green"), 3000);
  for (const char* colour : {"red", "blue", "green"}) EXPECT_EQ(green.count(colour), 0u) << colour;

  ASSERT_EQ(Preview("--svg-in " + Quoted(In("logo.svg")) + " -o " + Quoted(In("outlined.svg")) +
                    " '300 150;0 1 0;3;();SlantUp;.5'"),
            0)
      << err;
  const std::vector<CPathElement> paths = Paths(ReadFile(In("outlined.svg")));
  ASSERT_EQ(paths.size(), 4u);
  EXPECT_EQ(paths[3].fill, "none");
  EXPECT_NE(ReadFile(In("outlined.svg")).find("stroke=\"#00ff00\" stroke-width=\"3\""), std::string::npos);
  ASSERT_EQ(Preview("--svg-in " + Quoted(In("logo.svg")) + " -o " + Quoted(In("outlined.png")) +
                    " '300 150;0 1 0;3;();SlantUp;.5'"),
            0);
  const std::map<std::string, int> outlined = ColourCounts(In("outlined.png"));
  EXPECT_GT(outlined.at("red"), 1000);
  EXPECT_GT(outlined.at("string green"), 500) << "the outline";
}

TEST_F(ArtworkPreviewTest, RefusedFilesWriteNothingAndExitWithThree) {
  const struct {
    const char* name;
    const char* text;
    const char* message;
  } cases[] = {
      {"broken.svg", "<svg xmlns='http://www.w3.org/2000/svg'>\n<rect width='1'\n", "broken.svg: line 3, column 1: not well-formed XML"},
      {"laughs.svg",
       "<!DOCTYPE svg [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;'>]>\n<svg>&b;</svg>",
       "laughs.svg: line 1, column 15: the document type declares a DTD of its own"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(In(c.name)) << c.text;
    EXPECT_EQ(Preview("--svg-in " + Quoted(In(c.name)) + " -o " + Quoted(In("never.png")) + " " + szBend), 3);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_NE(err.find("no picture written"), std::string::npos) << err;
    EXPECT_FALSE(Exists(In("never.png")));
  }
  EXPECT_EQ(Preview("--svg-in " + Quoted(In("missing.svg")) + " -o " + Quoted(In("never.png")) + " " + szBend), 3);
  EXPECT_NE(err.find("cannot read '" + In("missing.svg") + "': No such file or directory"), std::string::npos) << err;
  EXPECT_FALSE(Exists(In("never.png")));
}

// The artwork from standard input; --keep-aspect makes the box as high as
// the logo's proportions ask for the string's width (the logo is twice as
// wide as high), and the page is the box with its margin.
TEST_F(ArtworkPreviewTest, StandardInputAndTheKeptAspect) {
  // 120 by 50: 300 wide makes 125 high.
  ASSERT_EQ(Preview("--svg-in - --keep-aspect -o " + Quoted(In("kept.svg")) + " '300 10;;();;' < " +
                    Quoted(In("logo.svg"))),
            0)
      << err;
  const std::string svg = ReadFile(In("kept.svg"));
  EXPECT_NE(svg.find("width=\"340pt\" height=\"165pt\" viewBox=\"0 0 340 165\""), std::string::npos)
      << svg.substr(0, 200);
  const std::vector<CPathElement> paths = Paths(svg);
  ASSERT_EQ(paths.size(), 3u);
  // The star's top point: the top of the box, 20 down the page.
  EXPECT_NE(paths[2].d.find(" 20 "), std::string::npos) << paths[2].d;
}

// Without --page the page holds what the bent artwork paints, its shapes'
// strokes too, with the margin around it, as a text's page does.
TEST_F(ArtworkPreviewTest, ThePageHoldsTheBentArtworksStrokes) {
  std::ofstream(In("thick.svg")) << "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
                                    "<path d='M10 50 L90 50' stroke='#000' stroke-width='60' fill='none'/></svg>";
  ASSERT_EQ(Preview("--svg-in " + Quoted(In("thick.svg")) + " -o " + Quoted(In("thick.out.svg")) + " '100 50;;();'"),
            0)
      << err;
  const std::string svg = ReadFile(In("thick.out.svg"));
  // 80 by 60 of stroke, 20 of margin each side.
  EXPECT_NE(svg.find("viewBox=\"0 0 140 120\""), std::string::npos) << svg.substr(0, 200);
  const std::vector<CPathElement> paths = Paths(svg);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0].d, "M20 50 L100 50");
}

// Bent in place, the document keeps the artwork's user space for an editor
// to write the shapes back, and names the file and the string as it ran,
// the box the artwork's bounds.
TEST_F(ArtworkPreviewTest, InPlaceKeepsTheUserSpaceAndNamesTheBoxItRanWith) {
  ASSERT_EQ(Preview("--svg-in " + Quoted(In("logo.svg")) + " --in-place -o " + Quoted(In("place.svg")) +
                    " '1 1;;();SlantUp;0.5'"),
            0)
      << err;
  const std::string svg = ReadFile(In("place.svg"));
  const std::string root = svg.substr(0, svg.find('>', svg.find("<svg")));
  EXPECT_NE(root.find(" width=\"120\" "), std::string::npos) << root;
  EXPECT_EQ(root.find("pt\""), std::string::npos) << root;
  EXPECT_NE(root.find(" role=\"img\" aria-label=\"logo.svg\""), std::string::npos) << root;
  EXPECT_NE(svg.find("<desc>120 50;;();SlantUp;0.5</desc>"), std::string::npos) << svg.substr(0, 400);
  EXPECT_NE(svg.find(" artwork=\"logo.svg\" in-place=\"true\" params=\"120 50;;();SlantUp;0.5\""),
            std::string::npos)
      << svg.substr(0, 500);
}

// The straight edges are split before the run, so that they bend: by
// default where the bend needs it, with --subdivide into pieces of a length.
TEST_F(ArtworkPreviewTest, SubdivisionBendsStraightEdges) {
  const std::string szCascade = "'300 150;;();CascadeUp;.2 1'";
  const auto bent = [&](const std::string& options, const std::string& bend) {
    EXPECT_EQ(Preview("--svg-in " + Quoted(In("logo.svg")) + " " + options + " -o " + Quoted(In("x.svg")) + " " + bend), 0)
        << options << ": " << err;
    const std::vector<CPathElement> paths = Paths(ReadFile(In("x.svg")));
    EXPECT_EQ(paths.size(), 3u) << options;
    return paths.size() == 3 ? int(std::count(paths[2].d.begin(), paths[2].d.end(), 'L')) : 0;
  };
  EXPECT_EQ(bent("--no-subdivide", szCascade), 9) << "the star's ten edges, one of them the close";
  EXPECT_EQ(bent("", szBend), 9) << "a slant keeps the edges straight";
  const int followed = bent("", szCascade), fine = bent("--subdivide 2", szCascade);
  EXPECT_GT(followed, 9);
  EXPECT_GT(fine, 80);
  EXPECT_LT(followed, fine / 4);
}

// A turned rectangle's edges, a rounding error longer than a whole number
// of pieces, split into that many with no warning.
TEST_F(ArtworkPreviewTest, ATurnedRectangleSplitsWithoutAWarning) {
  std::ofstream(In("turned.svg")) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
                                     "<rect x=\"30\" y=\"30\" width=\"40\" height=\"20\" transform=\"rotate(30 50 40)\"/></svg>";
  for (const char* split : {"--subdivide 4", "", "--flatness 0.01"}) {
    EXPECT_EQ(Preview("--svg-in " + Quoted(In("turned.svg")) + " " + split + " -o " + Quoted(In("x.svg")) +
                      " '200 100;;(1 0 0;);ChevronUp;0.5 0.5'"),
              0)
        << split;
    EXPECT_EQ(err, "") << split;
  }
}

}  // namespace
