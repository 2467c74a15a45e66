#include "tools/gallery.h"

#include <pango/pangocairo.h>

#include "hosts/text_path.h"
#include "tools/run.h"

namespace {

constexpr int nColumns = 2;
constexpr double dCellWidth = 350, dCellHeight = 140;
// The box of every cell's parameter string, and where it hangs in the cell.
constexpr double dBoxLeft = 25, dBoxTop = 14, dBoxHeight = 90;
constexpr double dLabelGap = 8;

// Cells are counted along the rows, from the top-left one.
int Rows() { return (int(GalleryParameters().size()) + nColumns - 1) / nColumns; }

// Dark labels on light backgrounds and on none (viewers mostly show a
// transparent page on white), light ones on dark backgrounds.
double LabelGrey(const CBackground& background) {
  const double luminance = 0.2126 * background.red + 0.7152 * background.green + 0.0722 * background.blue;
  return background.bPaint && luminance < 0.5 ? 0.85 : 0.2;
}

// The label in device space, where y grows downward: the host's flip is set
// aside for it.
void DrawLabel(cairo_t* cr, const std::string& text, double x, double y, double grey) {
  const CTextLayoutLock lock;
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("Monospace 8");
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout, text.c_str(), int(text.size()));
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  cairo_set_source_rgb(cr, grey, grey, grey);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
  g_object_unref(layout);
}

}  // namespace

const std::vector<std::string>& GalleryParameters() {
  static const std::vector<std::string> aParameters = {
      "280 90;0 0 0;1;(.2 .4 .9;.7 .2 .8;)h;;",
      "280 90;0 0 0;1;(1 .1 .1;1 .8 0;)h;SlantUp;.5",
      "280 90;0 0 0;1;(1 .8 0;1 .1 .1;)h;SlantDown;.5",
      "280 90;0 0 0;1;(0 .5 .5;.3 .9 .6;)v;CascadeUp;.3 1",
      "280 90;0 0 0;1;(.3 .9 .6;0 .5 .5;)v;CascadeDown;1 .3",
      "280 90;0 0 0;1;(1 0 0;1 1 0;0 0 1;)h;ChevronUp;.6 .5",
      "280 90;0 0 0;1;(0 0 1;1 1 0;1 0 0;)h;ChevronDown;.6 .5",
      "280 90;0 0 0;1;(.9 .5 0;.5 0 .5;)v;TriangleUp;.3 .5",
      "280 90;0 0 0;1;(.5 0 .5;.9 .5 0;)v;TriangleDown;.3 .5",
      "280 90;0 0 0;1;(.8 0 0;1 .6 .6;.8 0 0;)h;Stop;.4 .3",
      "280 90;0 0 0;1;(0 .3 .7;.5 .8 1;)v;FadeUp;.4",
      "280 90;0 0 0;1;(.5 .8 1;0 .3 .7;)v;FadeDown;.4",
      "280 90;0 0 0;1;(.1 .6 .1;.8 1 .2;)h;FadeRight;.3",
      "280 90;0 0 0;1;(.8 1 .2;.1 .6 .1;)h;FadeLeft;.3",
  };
  return aParameters;
}

double GalleryWidth() { return nColumns * dCellWidth; }
double GalleryHeight() { return Rows() * dCellHeight; }

std::vector<int> DrawGallery(CPage& page, CCairoHost& host, PLUGINENTRY entry,
                             const std::vector<HOSTPATH>& outlines, double subdivide, const CBackground& background) {
  std::vector<int> results;
  const std::vector<std::string>& cells = GalleryParameters();
  for (size_t i = 0; i < cells.size(); ++i) {
    const double left = double(i % nColumns) * dCellWidth;
    const double top = double(i / nColumns) * dCellHeight;  // down from the page's top
    results.push_back(
        RunOnOutlines(host, entry, outlines, subdivide, left + dBoxLeft, page.Height() - top - dBoxTop, cells[i]));
    DrawLabel(page.Context(), cells[i], left + dBoxLeft, top + dBoxTop + dBoxHeight + dLabelGap,
              LabelGrey(background));
  }
  return results;
}
