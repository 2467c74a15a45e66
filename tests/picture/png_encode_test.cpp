// The tools' PNG writer beside cairo's own: read back by libpng (through
// cairo's reader), every file gives exactly the pixels that cairo's writer's
// file of the same surface gives, and it is no more than a tenth larger.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "picture/png_encode.h"

namespace {

// Draws a handful of surfaces, encodes each with AppendPng and with cairo's writer, and decodes
// both files through one reader to compare them pixel by pixel. The measure is cairo's file and
// not the surface itself, because PNG stores colours unpremultiplied and the rounding on the way
// there and back would show as differences. The two stream callbacks keep the files in strings, so
// nothing touches the disk. A second test passes surfaces that must be refused with a reason and
// no output.
cairo_status_t Collect(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Carries the position from one call of Read to the next; the string is borrowed and must outlive
// the reading.
struct CReading {
  const std::string* bytes;
  size_t at = 0;
};

cairo_status_t Read(void* closure, unsigned char* data, unsigned int length) {
  CReading& r = *static_cast<CReading*>(closure);
  // The position never passes the end, so the subtraction cannot wrap, and a file cut short
  // becomes a read error instead of a copy past the string.
  if (r.bytes->size() - r.at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, r.bytes->data() + r.at, length);
  r.at += length;
  return CAIRO_STATUS_SUCCESS;
}

// The pixels of a PNG file as libpng reads them, premultiplied ARGB32.
std::vector<uint32_t> Decoded(const std::string& png, int& width, int& height) {
  // A file that cannot be read leaves both sizes 0 and the vector empty, which the caller's check
  // of the width catches.
  CReading reading{&png};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(Read, &reading);
  std::vector<uint32_t> pixels;
  width = height = 0;
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    width = cairo_image_surface_get_width(s);
    height = cairo_image_surface_get_height(s);
    const bool bAlpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        uint32_t v;
        std::memcpy(&v, cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + 4 * x, 4);
        // In a surface without alpha the top byte is undefined, so it is set to 255; an opaque
        // pixel then compares equal whether its file was RGB or RGBA.
        pixels.push_back(bAlpha ? v : v | 0xff000000);
      }
  }
  cairo_surface_destroy(s);
  return pixels;
}

// A gradient under antialiased text, as the tools draw.
void Lettering(cairo_t* cr, int width, int height) {
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, width, 0);
  cairo_pattern_add_color_stop_rgb(gradient, 0, 1, 0.3, 0);
  cairo_pattern_add_color_stop_rgb(gradient, 0.5, 0.9, 0.1, 0.5);
  cairo_pattern_add_color_stop_rgb(gradient, 1, 0.2, 0.3, 0.9);
  cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, height * 0.6);
  cairo_move_to(cr, 4, height * 0.7);
  cairo_text_path(cr, "Envelope, enveloped");
  cairo_set_source(cr, gradient);
  // The path must survive the fill, since the outline stroked below is the same one.
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 1.3);
  cairo_stroke(cr);
  cairo_pattern_destroy(gradient);
}

struct CPicture {
  const char* szName;
  cairo_format_t format;
  int width, height;
  bool bOpaque;  // the file should be RGB
  std::function<void(cairo_t*, int, int)> draw;
};

TEST(PngEncode, GivesCairosPixelsBackInAFileNoLargerThanATenthMore) {
  const CPicture pictures[] = {
      {"on white", CAIRO_FORMAT_ARGB32, 340, 150, true,
       [](cairo_t* cr, int w, int h) {
         cairo_set_source_rgb(cr, 1, 1, 1);
         cairo_paint(cr);
         Lettering(cr, w, h);
       }},
      // Antialiased edges over nothing: every alpha from 0 to 255 and the
      // colours premultiplied by it.
      {"on a transparent page", CAIRO_FORMAT_ARGB32, 340, 150, false, Lettering},
      {"half-transparent wash", CAIRO_FORMAT_ARGB32, 37, 5, false,
       [](cairo_t* cr, int w, int h) {
         for (int x = 0; x < w; ++x) {
           cairo_rectangle(cr, x, 0, 1, h);
           // Alpha climbs by 7 a column: 0 at column 0, 7 at column 1, 252 at column 36, the last,
           // so the remainder never wraps at this width.
           cairo_set_source_rgba(cr, x / double(w), 1 - x / double(w), 0.5, (x * 7 % 256) / 255.0);
           cairo_fill(cr);
         }
       }},
      {"one pixel", CAIRO_FORMAT_ARGB32, 1, 1, true,
       [](cairo_t* cr, int, int) {
         cairo_set_source_rgb(cr, 0.2, 0.4, 0.6);
         cairo_paint(cr);
       }},
      // A surface without alpha is opaque whatever its unused byte holds.
      {"RGB24", CAIRO_FORMAT_RGB24, 340, 150, true, Lettering},
      // Rows wider than deflate's window of 32 KiB back.
      {"wide rows", CAIRO_FORMAT_ARGB32, 12000, 6, true,
       [](cairo_t* cr, int w, int h) {
         cairo_set_source_rgb(cr, 1, 1, 1);
         cairo_paint(cr);
         // The gradient spans the first 600 of the 12000 columns. As RGB a row takes 36000 bytes,
         // more than the window's 32768.
         Lettering(cr, w / 20, h);
       }},
  };
  for (const CPicture& p : pictures) {
    SCOPED_TRACE(p.szName);
    cairo_surface_t* surface = cairo_image_surface_create(p.format, p.width, p.height);
    cairo_t* cr = cairo_create(surface);
    p.draw(cr, p.width, p.height);
    cairo_destroy(cr);

    // Starts with text in it, to show that the file is appended and does not replace what was
    // there.
    std::string ours = "kept", error;
    ASSERT_TRUE(AppendPng(surface, ours, error)) << error;
    ASSERT_EQ(ours.compare(0, 4, "kept"), 0) << "what the string held is kept";
    ours.erase(0, 4);
    std::string cairos;
    ASSERT_EQ(cairo_surface_write_to_png_stream(surface, Collect, &cairos), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);

    // The colour type, byte 25 of the file: 2 for RGB, 6 for RGBA.
    ASSERT_GT(ours.size(), 26u);
    // Before this byte come 8 of signature, 8 of chunk length and type, 8 of width and height and
    // 1 of bit depth, 25 in all.
    EXPECT_EQ(int(ours[25]), p.bOpaque ? 2 : 6);
    int w = 0, h = 0, cw = 0, ch = 0;
    const std::vector<uint32_t> got = Decoded(ours, w, h), want = Decoded(cairos, cw, ch);
    ASSERT_EQ(w, p.width) << "libpng cannot read the file";
    ASSERT_EQ(h, p.height);
    ASSERT_EQ(cw, p.width);
    size_t differ = 0, first = 0;
    // The index of the first difference is kept and later ones are just counted. In a picture 340
    // wide, index 345 is reported as (5, 1).
    for (size_t i = 0; i < got.size(); ++i)
      if (got[i] != want[i] && differ++ == 0) first = i;
    EXPECT_EQ(differ, 0u) << "pixels differ from cairo's file, the first at (" << first % size_t(w) << ", "
                          << first / size_t(w) << "): " << std::hex << got[first] << " against " << want[first];
    // The pictures of 1 and 185 pixels are left out, as a few bytes of fixed overhead would decide
    // the ratio there; those of 51000 and 72000 pixels are measured.
    if (p.width * p.height >= 10000)
      EXPECT_LE(double(ours.size()), 1.1 * double(cairos.size())) << "bytes against cairo's " << cairos.size();
  }
}

TEST(PngEncode, RefusesWhatItCannotWrite) {
  const struct {
    const char* szName;
    cairo_surface_t* surface;
  } cases[] = {
      {"an alpha-only image", cairo_image_surface_create(CAIRO_FORMAT_A8, 4, 4)},
      {"no pixels", cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 3)},
      {"a surface in error", cairo_image_surface_create(CAIRO_FORMAT_ARGB32, -1, 3)},
      {"not an image", cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr)},
  };
  // For an impossible size cairo returns a surface in an error state and not a null pointer, so
  // every case can be passed on and destroyed alike. A width of 0 is no error to cairo, which
  // makes it a case of its own.
  for (const auto& c : cases) {
    std::string out, error;
    EXPECT_FALSE(AppendPng(c.surface, out, error)) << c.szName;
    EXPECT_FALSE(error.empty()) << c.szName;
    EXPECT_TRUE(out.empty()) << c.szName;
    cairo_surface_destroy(c.surface);
  }
}

}  // namespace
