// What pathtest-preview's vector files look like in independent renderers:
// librsvg at one and four times, poppler at 96 dpi and headless Chromium.
// Gradients must show no seams inside a flat fill and run without dips, and
// the files stay small.

#include <gtest/gtest.h>

#include <cairo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/tool_files.h"

namespace {

struct CPixel {
  int red, green, blue;
};

// A rendered picture, opaque pixels only (every page here has a background).
struct CImage {
  int width = 0, height = 0;
  std::vector<CPixel> pixels;
  const CPixel& At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

CImage ReadPng(const std::string& path) {
  CImage image;
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    image.width = cairo_image_surface_get_width(s);
    image.height = cairo_image_surface_get_height(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        uint32_t v;
        std::memcpy(&v, data + y * stride + 4 * x, sizeof v);
        image.pixels.push_back({int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff)});
      }
  }
  cairo_surface_destroy(s);
  return image;
}

long FileSize(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

// Pixels of a fill: those whose whole 5 x 5 neighbourhood is lit, so that
// the antialiased edge of the letters is left out and what stays is the
// inside, where a seam would show.
std::vector<std::pair<int, int>> Inside(const CImage& image) {
  std::vector<std::pair<int, int>> inside;
  auto lit = [&](int x, int y) {
    const CPixel& p = image.At(x, y);
    return p.red + p.green + p.blue >= 128;
  };
  for (int y = 2; y + 2 < image.height; ++y)
    for (int x = 2; x + 2 < image.width; ++x) {
      bool bAll = true;
      for (int dy = -2; dy <= 2 && bAll; ++dy)
        for (int dx = -2; dx <= 2 && bAll; ++dx) bAll = lit(x + dx, y + dy);
      if (bAll) inside.push_back({x, y});
    }
  return inside;
}

// Whether a solid fill covers the pixel and its 3 x 3 neighbourhood fully,
// away from the antialiased edges of the letters.
bool FullyCovered(const CImage& solid, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (solid.At(x + dx, y + dy).red < 250) return false;
  return true;
}

class VectorRenderTest : public ::testing::Test {
protected:
  VectorRenderTest() {
    char pattern[] = "/tmp/pathtest-vector-test.XXXXXX";
    dir = mkdtemp(pattern);
  }
  ~VectorRenderTest() override {
    if (!HasFailure()) std::system(("rm -rf " + Quoted(dir)).c_str());
    else std::fprintf(stderr, "pictures kept in %s\n", dir.c_str());
  }

  std::string In(const std::string& name) const { return dir + "/" + name; }

  // Runs a command line; true when it exited with 0.
  bool Run(const std::string& command) {
    const int status = std::system((command + " >" + Quoted(In("log")) + " 2>&1").c_str());
    return status == 0;
  }

  // Every picture but the gallery on the one page size the renderers are
  // set up for.
  bool Preview(const std::string& args, const std::string& output) {
    const std::string page = args.find("--gallery") == std::string::npos ? " --page 400x240 " : " ";
    return Run(std::string(PREVIEW) + " --plugin " + Quoted(PLUGIN) + page + args + " -o " + Quoted(In(output)));
  }

  // The picture that a renderer makes of a file, by its name.
  CImage Render(const std::string& renderer, const std::string& file) {
    const std::string png = In(file + "." + renderer + ".png");
    std::string command;
    // At 72 dpi librsvg draws one pixel per unit (the page is sized in points).
    if (renderer == "rsvg-1x") command = "rsvg-convert -d 72 -p 72 " + Quoted(In(file)) + " -o " + Quoted(png);
    else if (renderer == "rsvg-4x")
      command = "rsvg-convert -d 72 -p 72 --zoom 4 " + Quoted(In(file)) + " -o " + Quoted(png);
    else if (renderer == "poppler-96dpi")
      command = "pdftoppm -r 96 -png -singlefile " + Quoted(In(file)) + " " + Quoted(png.substr(0, png.size() - 4));
    else if (renderer == "chromium")
      // The page is 400 x 240 points, 533 x 320 pixels: the window shows it
      // and nothing beside it.
      command = std::string("chromium --headless --disable-gpu --no-first-run --disable-background-networking "
                            "--disable-component-update --disable-sync --hide-scrollbars --window-size=533,320 ") +
                (geteuid() == 0 ? "--no-sandbox " : "") + "--user-data-dir=" + Quoted(In("chromium")) +
                " --screenshot=" + Quoted(png) + " " + Quoted("file://" + In(file));
    EXPECT_TRUE(Run(command)) << renderer << " could not render " << file;
    return ReadPng(png);
  }

  std::string dir;
};

// The three boxes: straight, bent by a slant, and a vertical gradient bent
// into a chevron. Each is drawn once with a gradient of one colour (a flat
// fill, where any seam shows against the black page) and once with a real
// one.
struct CBox {
  const char* name;
  const char* parameters;  // with %s for the colour list
  bool bVertical;
};

const CBox aBoxes[] = {
    {"plain", "360 200;;(%s)h;;", false},
    {"SlantUp", "360 200;;(%s)h;SlantUp;.5", false},
    {"vertical ChevronUp", "360 200;;(%s)v;ChevronUp;.6 .5", true},
};

const char* const aVectorRenderers[][2] = {
    {"svg", "rsvg-1x"}, {"svg", "rsvg-4x"}, {"svg", "chromium"}, {"pdf", "poppler-96dpi"}};

std::string Parameters(const char* parameters, const std::string& colours) {
  char text[200];
  std::snprintf(text, sizeof text, parameters, colours.c_str());
  return text;
}

// A gradient of equal colours must paint what a solid fill of that colour
// paints: every pixel that the solid fill covers fully (with its 3 x 3
// neighbourhood, so that the letters' antialiased edges are left out)
// inside the box is fully red. One pair of colours, and three, where two bands meet.
TEST_F(VectorRenderTest, AFlatGradientShowsNoSeamInAnyRenderer) {
  for (const CBox& box : aBoxes)
    for (const auto& r : aVectorRenderers) {
      const std::string file = std::string("flat.") + r[0];
      ASSERT_TRUE(Preview("--background black " + Quoted(Parameters(box.parameters, "1 0 0;")), file));
      const CImage solid = Render(r[1], file);
      for (const char* colours : {"1 0 0;1 0 0;", "1 0 0;1 0 0;1 0 0;"}) {
        SCOPED_TRACE(std::string(box.name) + " box in " + r[1] + ", colours " + colours);
        ASSERT_TRUE(Preview("--background black " + Quoted(Parameters(box.parameters, colours)), file));
        const CImage image = Render(r[1], file);
        ASSERT_EQ(image.width, solid.width);
        ASSERT_EQ(image.height, solid.height);
        size_t inside = 0, seams = 0;
        std::string first;
        // The gradient paints the box only (20 to 380 across, 20 to 220
        // down the 400 x 240 page), where the solid fill paints all the text.
        const double scale = image.width / 400.0;
        for (int y = int(20 * scale) + 1; y + 1 < int(220 * scale); ++y)
          for (int x = int(20 * scale) + 1; x + 1 < int(380 * scale); ++x) {
            if (!FullyCovered(solid, x, y)) continue;
            ++inside;
            const CPixel& p = image.At(x, y);
            const bool bSeam = p.red < 250 || p.green > 5 || p.blue > 5;
            if (bSeam && seams++ < 5)
              first += " (" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(p.red) + " " +
                       std::to_string(p.green) + " " + std::to_string(p.blue);
          }
        ASSERT_GT(inside, 5000u) << "the fill is missing";
        EXPECT_EQ(seams, 0u) << "seam pixels among " << inside << " inside the flat fill:" << first;
      }
    }
}

// Red to blue: along the gradient, red never rises and blue never falls by
// more than a rounding step, and the two together never dip, as a seam would
// against the black page.
TEST_F(VectorRenderTest, ARealGradientRunsWithoutDipsInAnyRenderer) {
  for (const CBox& box : aBoxes)
    for (const auto& r : aVectorRenderers) {
      SCOPED_TRACE(std::string(box.name) + " box in " + r[1]);
      const std::string file = std::string("ramp.") + r[0];
      ASSERT_TRUE(Preview("--background black " + Quoted(Parameters(box.parameters, "1 0 0;0 0 1;")), file));
      const CImage image = Render(r[1], file);
      const std::vector<std::pair<int, int>> inside = Inside(image);
      ASSERT_GT(inside.size(), 5000u) << "the fill is missing";
      std::vector<char> bInside(image.pixels.size(), 0);
      for (const auto& [x, y] : inside) bInside[size_t(y) * size_t(image.width) + size_t(x)] = 1;
      size_t dips = 0, steps = 0;
      for (const auto& [x, y] : inside) {
        const CPixel& p = image.At(x, y);
        dips += p.red + p.blue < 240;
        // The next pixel along the gradient, where it is inside too.
        const int nx = box.bVertical ? x : x + 1, ny = box.bVertical ? y + 1 : y;
        if (!bInside[size_t(ny) * size_t(image.width) + size_t(nx)]) continue;
        const CPixel& q = image.At(nx, ny);
        // Only between pixels the letters cover fully, red and blue adding up
        // to a whole within rounding: along a letter's edge the coverage, not
        // the gradient, sets the colour.
        if (p.red + p.blue < 253 || q.red + q.blue < 253) continue;
        steps += q.red > p.red + 2 || q.blue + 2 < p.blue;
      }
      EXPECT_EQ(dips, 0u) << "dark pixels among " << inside.size() << " inside the gradient";
      EXPECT_EQ(steps, 0u) << "steps against the gradient's direction among " << inside.size() << " pixels";
    }
}

// An SVG rendered at one pixel per unit shows the picture the PNG does, to
// within two 8-bit levels inside the fill: the gradient stands for the
// strips, it does not change them. Inside is where the same drawing in flat
// white covers every pixel of a 3 x 3 neighbourhood fully, so that the two
// renderers' different antialiasing of the letters' edges is left out.
TEST_F(VectorRenderTest, SvgShowsWhatThePngShows) {
  const struct {
    const char* parameters;
    const char* colours;
  } cases[] = {
      {"360 200;;(%s)h;SlantUp;.5", "1 0 0;0 0 1;"},
      {"360 200;;(%s)v;ChevronUp;.6 .5", "0 .5 .5;.3 .9 .6;1 1 0;"},
      {"37 200;;(%s)h;;", "0 0 0;1 1 1;"},  // steps of seven levels: hard edges
  };
  for (const auto& c : cases) {
    const std::string parameters = Parameters(c.parameters, c.colours);
    SCOPED_TRACE(parameters);
    ASSERT_TRUE(Preview("--background black " + Quoted(Parameters(c.parameters, "1 1 1;1 1 1;")), "mask.png"));
    ASSERT_TRUE(Preview("--background black " + Quoted(parameters), "x.png"));
    ASSERT_TRUE(Preview("--background black " + Quoted(parameters), "x.svg"));
    const CImage mask = ReadPng(In("mask.png")), png = ReadPng(In("x.png")), svg = Render("rsvg-1x", "x.svg");
    ASSERT_EQ(svg.width, png.width);
    ASSERT_EQ(svg.height, png.height);
    int worst = 0, worstX = 0, worstY = 0;
    size_t inside = 0;
    for (int y = 1; y + 1 < png.height; ++y)
      for (int x = 1; x + 1 < png.width; ++x) {
        if (!FullyCovered(mask, x, y)) continue;
        ++inside;
        const CPixel &a = png.At(x, y), &b = svg.At(x, y);
        const int d = std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
        if (d > worst) worst = d, worstX = x, worstY = y;
      }
    ASSERT_GT(inside, 500u) << "the fill is missing";
    const CPixel &a = png.At(worstX, worstY), &b = svg.At(worstX, worstY);
    EXPECT_LE(worst, 2) << "largest channel difference inside the fill, at pixel (" << worstX << ", " << worstY
                        << "): PNG " << a.red << " " << a.green << " " << a.blue << ", SVG " << b.red << " "
                        << b.green << " " << b.blue;
  }
}

TEST_F(VectorRenderTest, VectorFilesHoldEachClipOnce) {
  ASSERT_TRUE(Preview("'280 90;0 0 0;1;(1 0 0;0 0 1;)h;SlantUp;.5'", "word.svg"));
  EXPECT_LE(FileSize(In("word.svg")), 60 * 1024) << "one word in two colours";
  ASSERT_TRUE(Preview("--gallery", "gallery.svg"));
  EXPECT_LE(FileSize(In("gallery.svg")), 1024 * 1024) << "the gallery";
  ASSERT_TRUE(Preview("--gallery --subdivide 1", "fine.svg"));
  EXPECT_LE(FileSize(In("fine.svg")), 8 * 1024 * 1024) << "the gallery split into one-unit pieces";
}

}  // namespace
