#include <gtest/gtest.h>

#include <cairo-svg.h>
#include <cairo.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hosts/cairo_host.h"
#include "hosts/host_record.h"
#include "plugin/exports.h"
#include "tests/hosts/cairo_fixture.h"
#include "tests/support/operand_checks.h"

namespace {

std::string Letters(const std::vector<HOSTPATH>& path) {
  std::string s;
  for (const HOSTPATH& e : path) s += e.cmd;
  return s;
}

std::string Points(const std::vector<HOSTPATH>& path) {
  std::string s;
  for (const HOSTPATH& e : path)
    s += std::string(1, e.cmd) + "(" + std::to_string(int(e.x)) + "," + std::to_string(int(e.y)) + ")";
  return s;
}

class CairoHostTest : public CairoImageTest {
protected:
  void Rectangle(double l, double t, double r, double b) {
    h->MoveTo(l, t);
    h->LineTo(l, b);
    h->LineTo(r, b);
    h->LineTo(r, t);
    h->LineTo(l, t);
    h->ClosePath();
  }
};

TEST_F(CairoHostTest, PathComesOutAsElementsWithCloseAtTheSubpathStart) {
  h->MoveTo(10, 20);
  h->LineTo(30, 20);
  h->CurveTo(40, 25, 40, 35, 30, 40);
  h->ClosePath();
  int n = 0;
  h->PathLength(&n);
  ASSERT_EQ(n, 6);
  std::vector<HOSTPATH> path(static_cast<size_t>(n));
  h->GetPath(path.data());
  EXPECT_EQ(Points(path), "m(10,20)l(30,20)1(40,25)2(40,35)c(30,40)h(10,20)");
  double x = 0, y = 0;
  h->CurrentPoint(&x, &y);
  EXPECT_EQ(x, 10) << "a close brings the point back to the subpath's start";
  EXPECT_EQ(y, 20);
}

TEST_F(CairoHostTest, GRestoreBringsBackPathAndCurrentPoint) {
  Rectangle(10, 90, 50, 60);
  const std::string before = Points(host.Path());
  h->GSave();
  h->NewPath();
  h->MoveTo(1, 2);
  h->LineTo(3, 4);
  h->GSave();
  h->Fill();
  h->GRestore();
  EXPECT_EQ(Letters(host.Path()), "ml") << "the inner save kept the path that Fill consumed";
  h->GRestore();
  EXPECT_EQ(Points(host.Path()), before);
  double x = 0, y = 0;
  h->CurrentPoint(&x, &y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 90);
  EXPECT_EQ(host.SaveDepth(), 0u);
  EXPECT_EQ(Points(host.PathAtLastRestore()), "m(1,2)l(3,4)")
      << "the path the outer save's restore took away, not the inner's";
}

TEST_F(CairoHostTest, ClipKeepsThePathAndPaintingConsumesIt) {
  Rectangle(10, 90, 50, 60);
  h->Clip();
  EXPECT_EQ(Letters(host.Path()), "mllllh");
  h->Fill();
  EXPECT_TRUE(host.Path().empty()) << "Fill";
  Rectangle(10, 90, 50, 60);
  h->Stroke();
  EXPECT_TRUE(host.Path().empty()) << "Stroke";
}

TEST_F(CairoHostTest, YGrowsUpwardFromThePageBottom) {
  h->SetRGBColor(1, 0, 0);
  Rectangle(10, 20, 20, 10);
  h->Fill();
  EXPECT_EQ(At(15, 15).alpha, 255) << "host (15, 15) lies near the bottom of the image";
  EXPECT_EQ(At(15, 85).alpha, 0) << "the mirror image near the top stays empty";
}

TEST_F(CairoHostTest, GRestoreBringsBackColourLineWidthAndClip) {
  h->SetRGBColor(0, 0, 1);
  h->SetLineWidth(1);
  h->GSave();
  h->SetRGBColor(1, 0, 0);
  h->SetLineWidth(20);
  Rectangle(0, 10, 10, 0);
  h->Clip();
  h->GRestore();
  // A stroke along y = 50 from x 20 to 180: 1 unit wide and blue again,
  // and not clipped away.
  h->NewPath();
  h->MoveTo(20, 50.5);
  h->LineTo(180, 50.5);
  h->Stroke();
  EXPECT_EQ(At(100, 50).blue, 255) << At(100, 50);
  EXPECT_EQ(At(100, 50).red, 0) << At(100, 50);
  EXPECT_EQ(At(100, 48).alpha, 0) << "the 20-unit width was restored away";
}

TEST_F(CairoHostTest, ClipNarrowsPainting) {
  Rectangle(50, 80, 150, 20);
  h->GSave();
  h->Clip();
  h->NewPath();
  Rectangle(0, 100, 200, 0);
  h->Fill();
  h->GRestore();
  EXPECT_EQ(At(100, 50).alpha, 255);
  EXPECT_EQ(At(20, 50).alpha, 0) << "left of the clip";
  EXPECT_EQ(At(100, 90).alpha, 0) << "above the clip";
}

// A clip held back until something is painted under it still narrows what
// a save above it paints, clips again and restores, band or not.
TEST_F(CairoHostTest, ClipsHeldBackStillNarrowWhatIsPaintedAboveThem) {
  for (const bool bClipAgain : {true, false}) {
    SCOPED_TRACE(bClipAgain ? "clipped again above" : "strips right above");
    Rectangle(0, 100, 100, 0);  // the left half
    h->GSave();
    h->Clip();
    h->NewPath();
    Rectangle(0, 100, 200, 50);  // the top half
    h->GSave();
    if (bClipAgain) h->Clip();
    for (int x = 0; x < 200; ++x) {
      h->NewPath();
      Rectangle(x, 100, x + 1, 0);
      h->SetRGBColor(0, 0, 1);
      h->Fill();
    }
    h->GRestore();
    h->GRestore();
    EXPECT_EQ(At(50, 75).blue, 255) << "inside both: " << At(50, 75);
    EXPECT_EQ(At(150, 75).alpha, 0) << "right of the first clip: " << At(150, 75);
    EXPECT_EQ(At(50, 25).alpha, bClipAgain ? 0 : 255) << "below the second clip: " << At(50, 25);
    cairo_t* clear = cairo_create(surface);
    cairo_set_operator(clear, CAIRO_OPERATOR_CLEAR);
    cairo_paint(clear);
    cairo_destroy(clear);
  }
}

// Abutting strips at fractional positions under a clip cover every pixel
// once: no seam. The clip's own fractional edge stays antialiased, and a
// rectangle filled without a clip is antialiased as usual.
TEST_F(CairoHostTest, StripsUnderAClipLeaveNoSeamsWhileEdgesStaySmooth) {
  Rectangle(20.5, 80, 180.5, 20);
  h->GSave();
  h->Clip();
  for (double x = 10.25; x < 190; x += 1) {
    h->NewPath();
    Rectangle(x, 80, x + 1, 20);
    h->SetRGBColor(0, 0.5, 0);
    h->Fill();
  }
  h->GRestore();
  for (int x = 21; x < 180; ++x)
    ASSERT_EQ(At(x, 50).alpha, 255) << "seam at x " << x << ": " << At(x, 50);
  EXPECT_GT(At(20, 50).alpha, 64) << "the clip's edge half covers its pixel";
  EXPECT_LT(At(20, 50).alpha, 192) << "the clip's edge half covers its pixel";

  h->NewPath();
  Rectangle(10.5, 10, 15, 5);
  h->Fill();
  EXPECT_GT(At(10, 7).alpha, 64) << "outside a clip rectangles stay antialiased";
  EXPECT_LT(At(10, 7).alpha, 192) << "outside a clip rectangles stay antialiased";
}

// The strips of a run are painted all at once through the clip, and the
// picture is the one that filling each strip without antialiasing through
// the clip paints, as a page takes them one by one: here a curved clip
// inside a frame, strips both ways at fractional positions, and a strip
// that no run continues.
TEST_F(CairoHostTest, StripRunsPaintWhatStripsFilledOneByOnePaint) {
  cairo_surface_t* reference = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, nWidth, nHeight);
  cairo_t* rc = cairo_create(reference);
  cairo_translate(rc, 0, nHeight);
  cairo_scale(rc, 1, -1);
  auto both = [&](auto hostCall, auto cairoCall) {
    hostCall();
    cairoCall();
  };
  auto ramp = [](double t) { return std::vector<double>{t, 0.3 + 0.5 * t, 1 - t}; };

  both([&] { Rectangle(5, 95, 195, 5); h->GSave(); h->Clip(); },
       [&] { cairo_save(rc); cairo_rectangle(rc, 5, 5, 190, 90); cairo_clip(rc); });
  both([&] { h->NewPath(); h->MoveTo(100, 90.3); h->CurveTo(180, 90, 190, 10, 100, 10.6);
             h->CurveTo(10, 10, 20, 90, 100, 90.3); h->ClosePath(); h->GSave(); h->Clip(); },
       [&] { cairo_save(rc); cairo_move_to(rc, 100, 90.3); cairo_curve_to(rc, 180, 90, 190, 10, 100, 10.6);
             cairo_curve_to(rc, 10, 10, 20, 90, 100, 90.3); cairo_close_path(rc); cairo_clip(rc); });
  cairo_set_antialias(rc, CAIRO_ANTIALIAS_NONE);
  for (int k = 0; k < 120; ++k) {
    const double x = 30.4 + k, t = k / 120.0;
    const std::vector<double> c = ramp(t);
    both([&] { h->NewPath(); Rectangle(x, 85.2, x + 1, 40.7); h->SetRGBColor(c[0], c[1], c[2]); h->Fill(); },
         [&] { cairo_rectangle(rc, x, 40.7, 1, 44.5); cairo_set_source_rgb(rc, c[0], c[1], c[2]); cairo_fill(rc); });
  }
  both([&] { h->GRestore(); h->GSave(); h->Clip(); }, [&] {});  // the same clip again, a new run
  for (int k = 0; k < 30; ++k) {
    const double y = 40.7 - k, t = k / 30.0;
    const std::vector<double> c = ramp(1 - t);
    both([&] { h->NewPath(); Rectangle(12.2, y, 187.9, y - 1); h->SetRGBColor(c[0], c[1], c[2]); h->Fill(); },
         [&] { cairo_rectangle(rc, 12.2, y - 1, 175.7, 1); cairo_set_source_rgb(rc, c[0], c[1], c[2]); cairo_fill(rc); });
  }
  both([&] { h->NewPath(); Rectangle(140.5, 80, 180.5, 50); h->SetRGBColor(1, 0, 0); h->Fill(); },
       [&] { cairo_rectangle(rc, 140.5, 50, 40, 30); cairo_set_source_rgb(rc, 1, 0, 0); cairo_fill(rc); });
  both([&] { h->GRestore(); h->GRestore(); }, [&] { cairo_restore(rc); cairo_restore(rc); });
  cairo_destroy(rc);
  cairo_surface_flush(surface);
  cairo_surface_flush(reference);

  const unsigned char* a = cairo_image_surface_get_data(surface);
  const unsigned char* b = cairo_image_surface_get_data(reference);
  const int stride = cairo_image_surface_get_stride(surface);
  // Inside the clip every pixel is the same; on its antialiased edge cairo
  // works the coverage out a little differently for a fill through a clip
  // than for a paint through it.
  int worstInside = 0, worstEdge = 0, painted = 0, edge = 0;
  for (int y = 0; y < nHeight; ++y)
    for (int x = 0; x < nWidth; ++x) {
      const unsigned char* p = a + y * stride + 4 * x;
      const unsigned char* q = b + y * stride + 4 * x;
      int d = 0;
      for (int i = 0; i < 4; ++i) d = std::max(d, std::abs(int(p[i]) - int(q[i])));
      const bool bEdge = q[3] != 0 && q[3] != 255;
      int& worst = bEdge ? worstEdge : worstInside;
      if (d > worst) {
        worst = d;
        if (d > (bEdge ? 16 : 1)) ADD_FAILURE() << "pixel (" << x << ", " << y << ") differs by " << d;
      }
      painted += q[3] == 255;
      edge += bEdge;
    }
  EXPECT_LE(worstInside, 1);
  EXPECT_LE(worstEdge, 16) << "among " << edge << " pixels on the clip's edge";
  EXPECT_GT(painted, 5000) << "the strips are missing";
  cairo_surface_destroy(reference);
}

// The calls with which the command paints a gradient of three colours over
// the current path: for each band a save, a clip, strips one unit wide from
// start over length units (downwards when not along x) and a restore. With
// bEmptyStroke each band also strokes nothing before its restore, which
// keeps the host from taking it for a band.
void CallBands(HOST* h, bool bAlongX, double start, double length, const double (*colours)[3], bool bEmptyStroke) {
  const double half = length / 2;
  for (int band = 0; band < 2; ++band) {
    h->GSave();
    h->Clip();
    const double from = bAlongX ? start + band * half : start - band * half;
    for (double k = 0; k < half; ++k) {
      const double a = bAlongX ? from + k : from - k, b = bAlongX ? a + 1 : a - 1, t = k / half;
      h->NewPath();
      if (bAlongX) h->MoveTo(a, 90), h->LineTo(a, 10), h->LineTo(b, 10), h->LineTo(b, 90), h->LineTo(a, 90);
      else h->MoveTo(10, a), h->LineTo(10, b), h->LineTo(190, b), h->LineTo(190, a), h->LineTo(10, a);
      h->ClosePath();
      const double* c0 = colours[band];
      const double* c1 = colours[band + 1];
      h->SetRGBColor(c0[0] + t * (c1[0] - c0[0]), c0[1] + t * (c1[1] - c0[1]), c0[2] + t * (c1[2] - c0[2]));
      h->Fill();
    }
    if (bEmptyStroke) {
      h->NewPath();
      h->Stroke();
    }
    h->GRestore();
  }
}

// The shapes' edges that a band's edge crosses lie on whole pixels: there a
// clip per band antialiased the edge twice, where one fill does it once.
const struct {
  const char* szCase;
  bool bAlongX;
  double start, length;
  std::vector<HOSTPATH> shape;
  double colours[3][3];
} aBandCases[] = {
    {"across, smooth", true, 20.25, 160,
     {MakeElement('m', 30, 20), MakeElement('l', 170, 20), MakeElement('l', 150.5, 80), MakeElement('l', 50.3, 80),
      MakeElement('h', 30, 20)},
     {{1, 0.5, 0}, {0.6, 0.3, 0.2}, {0.2, 0.4, 0.9}}},
    {"down, in steps of several levels", false, 90.3, 80,
     {MakeElement('m', 30, 15.2), MakeElement('l', 170, 25.7), MakeElement('l', 170, 85.1), MakeElement('l', 30, 75.6),
      MakeElement('h', 30, 15.2)},
     {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    // Only the strips' box is painted of a shape that reaches past it.
    {"across a shape wider than the box", true, 20.25, 160,
     {MakeElement('m', 5, 30), MakeElement('l', 195, 30), MakeElement('l', 195, 70), MakeElement('l', 5, 70),
      MakeElement('h', 5, 30)},
     {{0.2, 0.6, 0.1}, {0.9, 0.9, 0.2}, {0.1, 0.3, 0.6}}},
};

// Held back and painted as one fill, the bands of a gradient show what
// their strips show band by band through a clip each.
TEST_F(CairoHostTest, TheBandsOfAGradientPaintAsOneFillWhatTheirStripsPaint) {
  for (const auto& c : aBandCases) {
    SCOPED_TRACE(c.szCase);
    cairo_surface_t* bands = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, nWidth, nHeight);
    for (const bool bEmptyStroke : {false, true}) {
      cairo_t* context = cairo_create(bEmptyStroke ? bands : surface);
      {
        CCairoHost painter(context, nHeight);
        painter.SetPath(c.shape);
        CallBands(painter.Record(), c.bAlongX, c.start, c.length, c.colours, bEmptyStroke);
        ASSERT_TRUE(painter.Problems().empty());
        painter.Flush();
        ASSERT_EQ(painter.PaintCount(), bEmptyStroke ? 4 : 1) << "a fill or a run and a stroke per band";
      }
      cairo_destroy(context);
    }
    cairo_surface_flush(surface);
    cairo_surface_flush(bands);
    const int stride = cairo_image_surface_get_stride(surface);
    int worst = 0, painted = 0;
    for (int y = 0; y < nHeight; ++y)
      for (int x = 0; x < nWidth; ++x) {
        const unsigned char* p = cairo_image_surface_get_data(surface) + y * stride + 4 * x;
        const unsigned char* q = cairo_image_surface_get_data(bands) + y * stride + 4 * x;
        for (int i = 0; i < 4; ++i) worst = std::max(worst, std::abs(int(p[i]) - int(q[i])));
        painted += q[3] == 255;
      }
    EXPECT_LE(worst, 1) << "the largest difference of a channel";
    EXPECT_GT(painted, 5000) << "the strips are missing";
    cairo_surface_destroy(bands);
    cairo_t* clear = cairo_create(surface);
    cairo_set_operator(clear, CAIRO_OPERATOR_CLEAR);
    cairo_paint(clear);
    cairo_destroy(clear);
  }
}

cairo_status_t Collect(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

size_t Occurrences(const std::string& text, const std::string& word) {
  size_t n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

// In SVG the bands become one fill of the path with one gradient and no
// clip; bands clipped to two paths are two such fills, each limited to its
// strips where the path reaches past them, and strips that make no sweep
// are filled as their calls say, through their clip.
TEST(CairoHostVector, TheBandsOfOneGradientBecomeOneFillWithoutAClip) {
  const std::vector<HOSTPATH>& shape = aBandCases[0].shape;
  const std::vector<HOSTPATH> other = {MakeElement('m', 40, 20), MakeElement('l', 160, 20), MakeElement('l', 100, 85),
                                       MakeElement('h', 40, 20)};
  const double colours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const struct {
    const char* szCase;
    std::function<void(CCairoHost&, HOST*)> calls;
    bool bClipped;
    size_t gradients, fills;  // fills in one colour
  } cases[] = {
      {"one gradient", [&](CCairoHost&, HOST* h) { CallBands(h, true, 20, 160, colours, false); }, false, 1, 0},
      {"bands clipped to two shapes",
       [&](CCairoHost& host, HOST* h) {
         CallBands(h, true, 20, 80, colours, false);
         host.SetPath(other);
         CallBands(h, true, 100, 80, colours + 1, false);
       },
       true, 2, 0},
      {"strips out of order",
       [&](CCairoHost&, HOST* h) {
         h->GSave();
         h->Clip();
         for (const double x : {50, 30, 70}) {
           h->NewPath();
           h->MoveTo(x, 90), h->LineTo(x, 10), h->LineTo(x + 10, 10), h->LineTo(x + 10, 90), h->LineTo(x, 90);
           h->SetRGBColor(x / 100, 0, 0);
           h->Fill();
         }
         h->GRestore();
       },
       true, 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.szCase);
    std::string svg;
    cairo_surface_t* surface = cairo_svg_surface_create_for_stream(Collect, &svg, 200, 100);
    cairo_t* cr = cairo_create(surface);
    {
      CCairoHost host(cr, 100);
      host.SetPath(shape);
      c.calls(host, host.Record());
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    EXPECT_EQ(Occurrences(svg, "<clipPath") > 0, c.bClipped) << svg.substr(0, 3000);
    EXPECT_EQ(Occurrences(svg, "<linearGradient"), c.gradients);
    EXPECT_EQ(Occurrences(svg, "fill:rgb("), c.fills);
  }
}

// cairo keeps coordinates in fixed point a few million units wide; paths
// far larger reach it cut to the page, and are drawn where they meet it.
TEST_F(CairoHostTest, PathsFarLargerThanThePageAreDrawnWhereTheyMeetIt) {
  const struct {
    const char* name;
    std::vector<HOSTPATH> path;
    int inX, inY, outX, outY;
  } cases[] = {
      {"a triangle cut by the diagonal",
       {MakeElement('m', -1e15, -1e15), MakeElement('l', 1e15, 1e15), MakeElement('l', 1e15, -1e15),
        MakeElement('h', -1e15, -1e15)},
       150, 20, 20, 80},
      {"a curve bulging past the page's right edge",
       {MakeElement('m', 50, -1e12), MakeElement('1', 1e13, -1e12), MakeElement('2', 1e13, 1e12),
        MakeElement('c', 50, 1e12), MakeElement('h', 50, -1e12)},
       150, 50, 30, 50},
      {"a slanted band, as a bent letter far too large",
       {MakeElement('m', -1e14, -1e14 + 40), MakeElement('l', 1e14, 1e14 + 40), MakeElement('l', 1e14, 1e14 + 60),
        MakeElement('l', -1e14, -1e14 + 60), MakeElement('h', -1e14, -1e14 + 40)},
       10, 60, 100, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_restore(cr);
    host.SetPath(c.path);
    h->SetRGBColor(0, 0, 1);
    h->Fill();
    EXPECT_EQ(At(c.inX, c.inY).blue, 255) << "inside: " << At(c.inX, c.inY);
    EXPECT_EQ(At(c.inX, c.inY).alpha, 255) << "inside: " << At(c.inX, c.inY);
    EXPECT_EQ(At(c.outX, c.outY).alpha, 0) << "outside: " << At(c.outX, c.outY);
  }
  EXPECT_TRUE(host.ReachedPage());
}

TEST_F(CairoHostTest, ReachedPageTellsWhetherAnyPaintShowed) {
  const std::vector<HOSTPATH> below = {MakeElement('m', 0, -1e15), MakeElement('l', 1e15, -1e15),
                                       MakeElement('l', 1e15, -1e14), MakeElement('h', 0, -1e15)};
  host.SetPath(below);
  h->GSave();
  h->Fill();
  h->GRestore();
  h->Stroke();
  host.SetPath(below);
  h->GSave();
  h->Clip();
  h->NewPath();
  Rectangle(0, 100, 200, 0);
  h->Fill();
  h->GRestore();
  host.Flush();
  EXPECT_EQ(host.PaintCount(), 3) << "a fill, a stroke and a run of one strip";
  EXPECT_FALSE(host.ReachedPage()) << "all below the page, or clipped to nothing";
  h->NewPath();
  Rectangle(10, 20, 20, 10);
  h->Fill();
  EXPECT_TRUE(host.ReachedPage());
}

// Past a few diagonals of the page a wider stroke covers no more of it, so
// the host draws it narrower; cairo's own stroke at the width asked, on a
// width that it still draws quickly, gives the very same pixels.
TEST_F(CairoHostTest, AStrokeWiderThanThePageNeedsIsDrawnNarrowerWithTheSamePixels) {
  const std::vector<HOSTPATH> zigzag = {MakeElement('m', 80, 40), MakeElement('l', 95, 60), MakeElement('l', 100, 45),
                                        MakeElement('l', 110, 62), MakeElement('l', 120, 38), MakeElement('h', 80, 40)};
  const std::vector<HOSTPATH> corner = {MakeElement('m', 2, 2), MakeElement('l', 12, 3), MakeElement('l', 4, 9),
                                        MakeElement('h', 2, 2)};
  const double diagonal = std::hypot(nWidth, nHeight);
  const struct {
    const char* name;
    const std::vector<HOSTPATH>& path;
    double width;
    bool bClamped;
  } cases[] = {
      {"a narrow stroke", zigzag, 6, false},
      {"just within the bound", zigzag, dStrokeDiagonals * diagonal * 0.99, false},
      {"past the bound", zigzag, dStrokeDiagonals * diagonal * 1.5, true},
      {"far past it, from a corner", corner, dStrokeDiagonals * diagonal * 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", width " + std::to_string(c.width));
    cairo_surface_t* drawn = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, nWidth, nHeight);
    cairo_surface_t* asked = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, nWidth, nHeight);
    cairo_t* cairo = cairo_create(drawn);
    bool bClamped = false;
    {
      CCairoHost wide(cairo, nHeight);
      wide.SetPath(c.path);
      wide.Record()->SetLineWidth(c.width);
      wide.Record()->Stroke();
      bClamped = wide.ClampedStroke();
      EXPECT_EQ(cairo_get_line_width(cairo), c.width) << "the width asked stays in force";
    }
    cairo_destroy(cairo);
    cairo = cairo_create(asked);
    cairo_translate(cairo, 0, nHeight);
    cairo_scale(cairo, 1, -1);
    for (const HOSTPATH& e : c.path) {
      if (e.cmd == 'm') cairo_move_to(cairo, e.x, e.y);
      else if (e.cmd == 'l') cairo_line_to(cairo, e.x, e.y);
      else cairo_close_path(cairo);
    }
    cairo_set_line_width(cairo, c.width);
    cairo_stroke(cairo);
    cairo_destroy(cairo);
    EXPECT_EQ(bClamped, c.bClamped);
    cairo_surface_flush(drawn);
    cairo_surface_flush(asked);
    const int stride = cairo_image_surface_get_stride(drawn);
    int nDiffering = 0;
    for (int y = 0; y < nHeight; ++y)
      nDiffering += std::memcmp(cairo_image_surface_get_data(drawn) + y * stride,
                                cairo_image_surface_get_data(asked) + y * stride, size_t(4 * nWidth)) != 0;
    EXPECT_EQ(nDiffering, 0) << "rows that differ from cairo's stroke at the width asked";
    cairo_surface_destroy(drawn);
    cairo_surface_destroy(asked);
  }
}

// A deadline that passed, or a cancel flag that is set, stops all painting
// from that call on, and the host says so.
TEST_F(CairoHostTest, PastItsDeadlineTheHostPaintsNothingMore) {
  using Clock = std::chrono::steady_clock;
  std::atomic<bool> bCancel{false};
  const struct {
    const char* name;
    Clock::duration left;
    bool bCancelled;
    bool bPainted;
  } cases[] = {
      {"time left", std::chrono::hours(1), false, true},
      {"the deadline passed", -std::chrono::seconds(1), false, false},
      {"cancelled with time left", std::chrono::hours(1), true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_restore(cr);
    bCancel = c.bCancelled;
    CCairoHost timed(cr, nHeight);
    timed.SetDeadline(Clock::now() + c.left, &bCancel);
    HOST* record = timed.Record();
    record->SetRGBColor(1, 0, 0);
    for (auto paint : {record->Fill, record->Stroke}) {
      timed.SetPath({MakeElement('m', 10, 10), MakeElement('l', 190, 10), MakeElement('l', 190, 90),
                     MakeElement('h', 10, 10)});
      paint();
    }
    EXPECT_EQ(At(150, 30).alpha, c.bPainted ? 255 : 0) << At(150, 30);
    EXPECT_EQ(timed.Abandoned(), !c.bPainted);
  }
}

// Short open segments, each stroked into a band across the whole page: n of
// them spread over a page of the given size, turning as they go.
std::vector<HOSTPATH> Dashes(int n, double size) {
  std::vector<HOSTPATH> path;
  for (int i = 0; i < n; ++i) {
    const double x = std::fmod(i * 37.0, size), y = std::fmod(i * 61.0, size), turn = i * 0.7;
    path.push_back(MakeElement('m', x, y));
    path.push_back(MakeElement('l', x + 2 * std::cos(turn), y + 2 * std::sin(turn)));
  }
  return path;
}

// A stroke wider than the page is painted a piece at a time; the picture is
// cairo's own stroke of the whole but where two pieces' edges share a pixel.
TEST(CairoHostStrokeTest, AStrokeWiderThanThePageIsPaintedInPiecesThatShowTheWhole) {
  const int size = 300;
  const std::vector<HOSTPATH> path = Dashes(700, size);
  const double width = 1.5 * size;
  cairo_surface_t* pieces = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_surface_t* whole = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(pieces);
  {
    CCairoHost host(cr, size);
    host.SetPath(path);
    host.Record()->SetLineWidth(width);
    host.Record()->Stroke();
    EXPECT_FALSE(host.ClampedStroke());
  }
  cairo_destroy(cr);
  cr = cairo_create(whole);
  cairo_translate(cr, 0, size);
  cairo_scale(cr, 1, -1);
  AppendPath(cr, path);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
  cairo_destroy(cr);
  cairo_surface_flush(pieces);
  cairo_surface_flush(whole);
  int nInked = 0, nDiffering = 0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const auto alpha = [&](cairo_surface_t* s) {
        return int(cairo_image_surface_get_data(s)[y * cairo_image_surface_get_stride(s) + 4 * x + 3]);
      };
      nInked += alpha(whole) > 0;
      nDiffering += std::abs(alpha(pieces) - alpha(whole)) > 64;
    }
  EXPECT_GT(nInked, size * size / 2) << "the bands cover most of the page";
  EXPECT_LT(nDiffering, size * size / 1000) << "pixels far from cairo's stroke of the whole";
  cairo_surface_destroy(pieces);
  cairo_surface_destroy(whole);
}

// One stroke of many thousand segments, each a band across the page, takes
// cairo far longer than the deadline leaves; the host gives it up part way.
TEST(CairoHostStrokeTest, AStrokeWiderThanThePageStopsAtTheDeadline) {
  const int size = 2000;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  {
    CCairoHost host(cr, size);
    host.SetDeadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
    host.SetPath(Dashes(40000, size));
    host.Record()->SetLineWidth(3 * size);
    host.Record()->Stroke();
    EXPECT_TRUE(host.Abandoned());
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

TEST_F(CairoHostTest, OperandsGoThroughHandles) {
  host.PushOperand("bottom");
  host.PushOperand("top");
  ExpectOperandsGoThroughHandles(h, [&] { return host.Operands(); });
}

TEST_F(CairoHostTest, TraceKeepsEveryCallWithItsArguments) {
  h->NewPath();
  h->MoveTo(100, 195);
  h->SetRGBColor(0.5, 0, 1);
  h->GSave();
  h->GRestore();
  EXPECT_EQ(host.Trace(), (std::vector<std::string>{"NewPath()", "MoveTo(100, 195)",
                                                    "SetRGBColor(0.5, 0, 1)", "GSave()", "GRestore()"}));
}

TEST_F(CairoHostTest, PathWithNonFiniteCoordinatesIsNotPainted) {
  Rectangle(10, 90, INFINITY, 60);
  h->Fill();
  EXPECT_TRUE(host.SawNonFinite());
  EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
  h->SetRGBColor(1, 0, 0);
  Rectangle(10, 20, 20, 10);
  h->Fill();
  EXPECT_EQ(At(15, 15).alpha, 255) << "painting goes on afterwards";
}

TEST(CairoHostMisuse, UnlistedSlotsAndUnmatchedGRestoreAreReported) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 10);
  cairo_t* cr = cairo_create(surface);
  {
    CCairoHost host(cr, 10);
    reinterpret_cast<HOSTPROC*>(host.Record())[12]();
    EXPECT_NE(host.Record()->GRestore(), 0);
    EXPECT_EQ(host.Problems(), (std::vector<std::string>{"unexpected slot 12", "GRestore without GSave"}));
  }
  EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS) << "the host left the context balanced";
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

}  // namespace
