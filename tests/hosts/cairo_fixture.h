#ifndef PATHTEST_TESTS_HOSTS_CAIRO_FIXTURE_H
#define PATHTEST_TESTS_HOSTS_CAIRO_FIXTURE_H

// A cairo host on a transparent 200 x 100 image, one unit to the pixel, that
// tells of any misuse and prints the host's calls when a test fails.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <iostream>
#include <ostream>
#include <string>

#include "hosts/cairo_host.h"

struct CPixel {
  int red, green, blue, alpha;
};

inline std::ostream& operator<<(std::ostream& os, const CPixel& p) {
  return os << "rgba(" << p.red << ", " << p.green << ", " << p.blue << ", " << p.alpha << ")";
}

class CairoImageTest : public ::testing::Test {
protected:
  static constexpr int nWidth = 200, nHeight = 100;

  CairoImageTest()
      : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, nWidth, nHeight)),
        cr(cairo_create(surface)),
        host(cr, nHeight),
        h(host.Record()) {
    host.SetTracing(true);
  }

  ~CairoImageTest() override {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }

  void TearDown() override {
    EXPECT_TRUE(host.Problems().empty()) << "the host saw misuse: " << host.Problems().front();
    if (HasFailure()) {
      std::cerr << "host calls:\n";
      for (const std::string& line : host.Trace()) std::cerr << "  " << line << "\n";
    }
  }

  // The pixel whose centre lies at host point (x + 0.5, y + 0.5), colour
  // channels un-premultiplied, with all that the host holds back painted.
  CPixel At(int x, int y) {
    host.Flush();
    cairo_surface_flush(surface);
    const unsigned char* row = cairo_image_surface_get_data(surface) +
                               (nHeight - 1 - y) * cairo_image_surface_get_stride(surface);
    uint32_t v;
    std::memcpy(&v, row + 4 * x, sizeof v);
    const int a = int(v >> 24);
    auto channel = [&](int shift) { return a ? int(((v >> shift) & 0xff) * 255 / a) : 0; };
    return {channel(16), channel(8), channel(0), a};
  }

  cairo_surface_t* surface;
  cairo_t* cr;
  CCairoHost host;
  HOST* h;
};

#endif
