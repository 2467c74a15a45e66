#include "hosts/text_path.h"

#include <pango/pangocairo.h>

#include "hosts/host_record.h"

namespace {

std::mutex& TextLayoutMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

CTextLayoutLock::CTextLayoutLock() : m_Guard(TextLayoutMutex()) {
  // Pango gives each thread a font map of its own, which loads again every
  // font the thread meets, its fallbacks too, and keeps them for the
  // thread's life: a server's workers each held a copy of every font.
  static PangoFontMap* const pShared = pango_cairo_font_map_new();
  thread_local bool bShared = false;
  if (!bShared) {
    pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(pShared));
    bShared = true;
  }
}

CTextLayout::CTextLayout()
    : m_pSurface(cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr)),
      m_pContext(cairo_create(m_pSurface)),
      m_pLayout(pango_cairo_create_layout(m_pContext)) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  PangoContext* context = pango_layout_get_context(m_pLayout);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  // Positions rounded to whole units move the glyphs of a small text by as
  // much as their own width.
  pango_context_set_round_glyph_positions(context, FALSE);
  pango_layout_context_changed(m_pLayout);
}

CTextLayout::~CTextLayout() {
  g_object_unref(m_pLayout);
  cairo_destroy(m_pContext);
  cairo_surface_destroy(m_pSurface);
}

std::vector<HOSTPATH> CTextLayout::TakePath(const std::function<void(double& x, double& y)>& Place) {
  std::vector<HOSTPATH> path;
  cairo_path_t* outline = cairo_copy_path(m_pContext);
  bool bClosed = false;
  HOSTPATH start = MakeElement('h', 0, 0);
  for (int i = 0; i < outline->num_data; i += outline->data[i].header.length) {
    const cairo_path_data_t* d = &outline->data[i];
    auto at = [&](int k, char cmd) {
      double x = d[k].point.x, y = d[k].point.y;
      Place(x, y);
      path.push_back(MakeElement(cmd, x, y));
    };
    switch (d->header.type) {
      case CAIRO_PATH_MOVE_TO:
        // cairo puts a move to the subpath's start after every close; only
        // the last one, which starts nothing, is dropped.
        if (!bClosed || i + d->header.length < outline->num_data) {
          at(1, 'm');
          // The close element carries the subpath's start.
          start = path.back();
          start.cmd = 'h';
        }
        break;
      case CAIRO_PATH_LINE_TO:
        at(1, 'l');
        break;
      case CAIRO_PATH_CURVE_TO:
        for (int k = 1; k <= 3; ++k) at(k, "12c"[k - 1]);
        break;
      case CAIRO_PATH_CLOSE_PATH:
        path.push_back(start);
        break;
    }
    bClosed = d->header.type == CAIRO_PATH_CLOSE_PATH;
  }
  cairo_path_destroy(outline);
  cairo_new_path(m_pContext);
  return path;
}

std::vector<HOSTPATH> TextPath(const std::string& text, const std::string& font, double x, double y,
                               ETextAlign align, int* unknownGlyphs) {
  CTextLayout layout;
  PangoFontDescription* description = pango_font_description_from_string(font.c_str());
  pango_layout_set_font_description(layout.Layout(), description);
  pango_font_description_free(description);
  pango_layout_set_text(layout.Layout(), text.c_str(), int(text.size()));
  pango_layout_set_alignment(layout.Layout(), align == ETextAlign::center  ? PANGO_ALIGN_CENTER
                                              : align == ETextAlign::right ? PANGO_ALIGN_RIGHT
                                                                           : PANGO_ALIGN_LEFT);
  pango_cairo_layout_path(layout.Context(), layout.Layout());
  if (unknownGlyphs) *unknownGlyphs = pango_layout_get_unknown_glyphs_count(layout.Layout());
  // Device y grows downward from the layout's top edge.
  return layout.TakePath([&](double& px, double& py) {
    px = x + px;
    py = y - py;
  });
}
