// Artwork bent in one run as the tools bend it: gradients, strokes and
// their pens follow the envelope, in the PNG cairo draws and in the SVG
// written, and in place they come back as they were.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <regex>
#include <string>

#include <jpeglib.h>

#include <vector>

#include "artwork/artwork.h"
#include "picture/job.h"
#include "plugin/exports.h"

namespace {

CPicture Bend(const std::string& svg, const std::string& parameters, EFormat format, bool bInPlace = false) {
  CPictureJob job;
  job.bArtwork = true;
  job.sSvg = svg;
  job.sParameters = parameters;
  job.format = format;
  job.bInPlace = bInPlace;
  const CPicture picture = MakePicture(job, pathtest);
  EXPECT_TRUE(picture.Made()) << picture.sReason;
  return picture;
}

struct CPixels {
  cairo_surface_t* surface = nullptr;
  explicit CPixels(const std::string& png) {
    std::size_t at = 0;
    struct CReader {
      const std::string& png;
      std::size_t& at;
    } reader{png, at};
    surface = cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* data, unsigned int length) {
          auto* r = static_cast<CReader*>(closure);
          if (r->at + length > r->png.size()) return CAIRO_STATUS_READ_ERROR;
          std::memcpy(data, r->png.data() + r->at, length);
          r->at += length;
          return CAIRO_STATUS_SUCCESS;
        },
        &reader);
  }
  ~CPixels() { cairo_surface_destroy(surface); }
  // "r g b" of the pixel at (x, y), each 0 to 255.
  std::uint32_t At(int x, int y) const {
    std::uint32_t v;
    std::memcpy(&v, cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + 4 * x,
                sizeof v);
    return v & 0xffffff;
  }
};

bool Reddish(std::uint32_t rgb) { return (rgb >> 16 & 255) > 200 && (rgb & 255) < 60; }
bool Bluish(std::uint32_t rgb) { return (rgb & 255) > 200 && (rgb >> 16 & 255) < 60; }

std::string Hex(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "%06x", rgb);
  return text;
}

// A square painted from red at its top to blue at its bottom.
const char* const szVertical =
    "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
    "<linearGradient id='g' x2='0' y2='1'><stop offset='0' stop-color='red'/>"
    "<stop offset='1' stop-color='rgb(0 0 255)'/></linearGradient>"
    "<rect width='100' height='100' fill='url(#g)'/></svg>";

}  // namespace

// SlantUp keeps half the height in every column, the left one low and the
// right one raised: in each the gradient must run from red at the column's
// top to blue at its bottom; an unbent one would end at purple in the
// right column and begin at purple in the left.
TEST(ArtworkBendTest, AGradientFollowsTheEnvelopeInThePng) {
  const CPicture picture = Bend(szVertical, "200 100;;();SlantUp;.5", EFormat::png);
  const CPixels pixels(picture.sBytes);
  ASSERT_EQ(cairo_surface_status(pixels.surface), CAIRO_STATUS_SUCCESS);
  // The box lies from (20, 20) to (220, 120); its left column from y 70 to
  // 120, its right one from 20 to 70.
  EXPECT_TRUE(Reddish(pixels.At(22, 72))) << Hex(pixels.At(22, 72));
  EXPECT_TRUE(Bluish(pixels.At(22, 118))) << Hex(pixels.At(22, 118));
  EXPECT_TRUE(Reddish(pixels.At(218, 22))) << Hex(pixels.At(218, 22));
  EXPECT_TRUE(Bluish(pixels.At(218, 68))) << Hex(pixels.At(218, 68));
}

// The SVG written keeps the gradient a gradient, moved as the shape is;
// in place, with the identity, it is the one that went in.
TEST(ArtworkBendTest, AGradientIsWrittenAsAGradientBentOrInPlace) {
  const std::string bent = Bend(szVertical, "200 100;;();SlantUp;.5", EFormat::svg).sBytes;
  EXPECT_NE(bent.find("<linearGradient"), std::string::npos) << bent;
  EXPECT_NE(bent.find("fill=\"url(#"), std::string::npos) << bent;
  // Two shapes of one gradient: each has its own, moved as it is, the stops written once.
  const std::string two =
      Bend("<svg xmlns='http://www.w3.org/2000/svg'><linearGradient id='g'><stop stop-color='red'/>"
           "<stop offset='1' stop-color='blue'/></linearGradient><rect width='9' height='9' fill='url(#g)'/>"
           "<rect x='20' width='9' height='9' fill='url(#g)'/></svg>",
           "200 100;;();SlantUp;.5", EFormat::svg)
          .sBytes;
  EXPECT_NE(two.find("<linearGradient id=\"paint-fill-2\" gradientUnits=\"userSpaceOnUse\" href=\"#paint-fill\""),
            std::string::npos)
      << two;
  std::size_t stops = 0;
  for (std::size_t at = two.find("<stop"); at != std::string::npos; at = two.find("<stop", at + 1)) ++stops;
  EXPECT_EQ(stops, 2u) << two;
  const std::string same = Bend(szVertical, "1 1;;();", EFormat::svg, true).sBytes;
  EXPECT_NE(same.find("x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\" gradientTransform=\"matrix(100 0 0 100 0 0)\""),
            std::string::npos)
      << same;
}

// A 1000-wide drawing fitted into a box 100 wide draws its strokes a tenth
// as wide, dashes and all; a non-scaling stroke keeps its width.
TEST(ArtworkBendTest, StrokeWidthsScaleWithTheFit) {
  const std::string svg = Bend(
      "<svg xmlns='http://www.w3.org/2000/svg'><path d='M0 0 H1000 V500' fill='none' stroke='black' "
      "stroke-width='10' stroke-dasharray='40 20' stroke-linecap='round'/>"
      "<path d='M0 250 H1000' stroke='red' stroke-width='3' vector-effect='non-scaling-stroke'/></svg>",
      "100 50;;();SlantUp;1", EFormat::svg).sBytes;
  EXPECT_TRUE(std::regex_search(svg, std::regex("stroke=\"#000000\" stroke-width=\"1\" "
                                                "stroke-dasharray=\"4 2\" stroke-linecap=\"round\"")))
      << svg;
  EXPECT_NE(svg.find("stroke=\"#ff0000\" stroke-width=\"3\""), std::string::npos) << svg;
}

// A square whose right half a clip cuts away is fitted by its left half:
// the box is what shows, and the clip bent with it still cuts at its edge.
TEST(ArtworkBendTest, TheBoxIsWhatTheClipsLetShow) {
  const char* const szClipped =
      "<svg xmlns='http://www.w3.org/2000/svg'><clipPath id='c'><rect width='50' height='100'/></clipPath>"
      "<rect width='100' height='100' fill='red' clip-path='url(#c)'/></svg>";
  const CPicture picture = Bend(szClipped, "100 100;;();SlantUp;1", EFormat::png);
  EXPECT_DOUBLE_EQ(picture.dWidth, 140) << "the box and its margin";
  const CPixels pixels(picture.sBytes);
  // The box runs from (20, 20) to (120, 120).
  EXPECT_TRUE(Reddish(pixels.At(25, 70))) << Hex(pixels.At(25, 70));
  EXPECT_TRUE(Reddish(pixels.At(115, 70))) << Hex(pixels.At(115, 70));
  EXPECT_EQ(pixels.At(125, 70), 0xffffffu) << "the clip cuts at the box's edge";
  const std::string svg = Bend(szClipped, "100 100;;();SlantUp;1", EFormat::svg).sBytes;
  EXPECT_TRUE(std::regex_search(svg, std::regex("<clipPath id=\"clip\" clipPathUnits=\"userSpaceOnUse\"><path d=\""
                                                "M20 20 L120 20 L120 120 L20 120 Z\"/></clipPath>\n<g "
                                                "clip-path=\"url\\(#clip\\)\">")))
      << svg;
}

// A group's opacity is the group's: where its two opaque squares overlap
// it shows as where one of them is alone; blend modes are kept in the SVG.
TEST(ArtworkBendTest, AGroupsOpacityAndBlendApplyToTheGroup) {
  const char* const szGroup =
      "<svg xmlns='http://www.w3.org/2000/svg'><g opacity='.5' style='mix-blend-mode:multiply'>"
      "<rect width='60' height='100' fill='blue'/><rect x='40' width='60' height='100' fill='blue'/></g></svg>";
  const CPicture picture = Bend(szGroup, "100 100;;();SlantUp;1", EFormat::png);
  const CPixels pixels(picture.sBytes);
  EXPECT_EQ(Hex(pixels.At(70, 70)), Hex(pixels.At(30, 70))) << "the overlap";
  EXPECT_NE(pixels.At(30, 70), 0xffffffu);
  const std::string svg = Bend(szGroup, "100 100;;();SlantUp;1", EFormat::svg).sBytes;
  EXPECT_NE(svg.find("<g opacity=\"0.5\" style=\"mix-blend-mode:multiply;\">"), std::string::npos) << svg;
}

// A mask that fades from white to black lets the red through at the left
// and nothing at the right, bent with the square, in the PNG and the PDF
// cairo draws; the SVG keeps it a mask.
TEST(ArtworkBendTest, AMaskIsBentAndApplied) {
  const char* const szMasked =
      "<svg xmlns='http://www.w3.org/2000/svg'><linearGradient id='fade'><stop offset='0' stop-color='white'/>"
      "<stop offset='1' stop-color='black'/></linearGradient>"
      "<mask id='m'><rect width='100' height='100' fill='url(#fade)'/></mask>"
      "<rect width='100' height='100' fill='red' mask='url(#m)'/></svg>";
  const CPicture picture = Bend(szMasked, "100 100;;();SlantUp;1", EFormat::png);
  const CPixels pixels(picture.sBytes);
  EXPECT_TRUE(Reddish(pixels.At(22, 70))) << Hex(pixels.At(22, 70));
  EXPECT_GT(pixels.At(118, 70) & 255, 240u) << Hex(pixels.At(118, 70)) << ": faded out";
  const std::uint32_t middle = pixels.At(70, 70);
  EXPECT_TRUE((middle >> 8 & 255) > 80 && (middle >> 8 & 255) < 180) << Hex(middle) << ": half through";
  const std::string svg = Bend(szMasked, "100 100;;();SlantUp;1", EFormat::svg).sBytes;
  EXPECT_NE(svg.find("<g mask=\"url(#mask)\">"), std::string::npos) << svg;
  EXPECT_EQ(Bend(szMasked, "100 100;;();SlantUp;1", EFormat::pdf).sBytes.compare(0, 5, "%PDF-"), 0);
}

namespace {

// A JPEG of 40 by 20 pixels, red at the left and blue at the right, in base64.
std::string TwoColourJpeg() {
  jpeg_compress_struct jpeg;
  jpeg_error_mgr errors;
  jpeg.err = jpeg_std_error(&errors);
  jpeg_create_compress(&jpeg);
  unsigned char* data = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&jpeg, &data, &size);
  jpeg.image_width = 40;
  jpeg.image_height = 20;
  jpeg.input_components = 3;
  jpeg.in_color_space = JCS_RGB;
  jpeg_set_defaults(&jpeg);
  jpeg_set_quality(&jpeg, 95, TRUE);
  jpeg_start_compress(&jpeg, TRUE);
  std::vector<unsigned char> row(40 * 3);
  for (int x = 0; x < 40; ++x) {
    row[3 * x] = x < 20 ? 255 : 0;
    row[3 * x + 1] = 0;
    row[3 * x + 2] = x < 20 ? 0 : 255;
  }
  while (jpeg.next_scanline < 20) {
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&jpeg, rows, 1);
  }
  jpeg_finish_compress(&jpeg);
  const std::string bytes(reinterpret_cast<char*>(data), size);
  std::free(data);
  jpeg_destroy_compress(&jpeg);
  static const char aDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::uint32_t n = std::uint32_t(static_cast<unsigned char>(bytes[i])) << 16 |
                            (i + 1 < bytes.size() ? std::uint32_t(static_cast<unsigned char>(bytes[i + 1])) << 8 : 0) |
                            (i + 2 < bytes.size() ? std::uint32_t(static_cast<unsigned char>(bytes[i + 2])) : 0);
    text += aDigits[n >> 18 & 63];
    text += aDigits[n >> 12 & 63];
    text += i + 1 < bytes.size() ? aDigits[n >> 6 & 63] : '=';
    text += i + 2 < bytes.size() ? aDigits[n & 63] : '=';
  }
  return text;
}

}  // namespace

// An embedded PNG or JPEG is drawn where the corners of its rectangle are
// bent to: red at the left of the box, blue at the right, in the PNG; the
// SVG places it by the same map.
TEST(ArtworkBendTest, AnEmbeddedImageIsPlacedByItsBentCorners) {
  const std::string png =
      "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAQAAAACCAIAAADwyuo0AAAABmJLR0QA/wD/AP+gvaeTAAAAGUlEQVQImWP8z8DAwMDAyPCfgYGBiQEJAAAqNwIDLyEf5gAAAABJRU5ErkJggg==";
  for (const std::string& url : {png, "data:image/jpeg;base64," + TwoColourJpeg()}) {
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg'><image width='200' height='100' "
                            "preserveAspectRatio='none' href='" + url + "'/></svg>";
    const CPicture picture = Bend(svg, "100 50;;();SlantUp;1", EFormat::png);
    const CPixels pixels(picture.sBytes);
    ASSERT_EQ(cairo_surface_status(pixels.surface), CAIRO_STATUS_SUCCESS) << url.substr(0, 20);
    // The box runs from (20, 20) to (120, 70).
    EXPECT_TRUE(Reddish(pixels.At(25, 45))) << Hex(pixels.At(25, 45)) << " " << url.substr(0, 20);
    EXPECT_TRUE(Bluish(pixels.At(115, 45))) << Hex(pixels.At(115, 45)) << " " << url.substr(0, 20);
    EXPECT_EQ(pixels.At(125, 45), 0xffffffu) << url.substr(0, 20);
  }
  const std::string svg = Bend("<svg xmlns='http://www.w3.org/2000/svg'><image width='200' height='100' "
                               "preserveAspectRatio='none' href='" + png + "'/></svg>",
                               "100 50;;();SlantUp;1", EFormat::svg).sBytes;
  EXPECT_NE(svg.find("<image width=\"4\" height=\"2\" preserveAspectRatio=\"none\" transform=\"matrix(25 0 0 25 20 "
                     "20)\" href=\"data:image/png;base64,"),
            std::string::npos)
      << svg;
}
