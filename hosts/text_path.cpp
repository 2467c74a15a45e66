/*
 * Lays text out with Pango and turns it into host path elements or into a record of the glyphs
 * that were set. TextPath and TextGlyphs both take the process-wide lock, build a layout under it
 * and fill it through SetText. TextPath then has cairo trace the outlines and converts them with
 * TakePath, while TextGlyphs walks the layout's lines and runs and draws nothing. The font map
 * outlives each layout and is shared until ReleaseTextCaches drops it, so the lock must be held
 * before a layout is made and until it is destroyed.
 */
#include "hosts/text_path.h"

#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>

#include "hosts/host_record.h"

namespace {

// A function-local static is constructed on first use, and the language makes that first
// construction thread-safe.
std::mutex& TextLayoutMutex() {
  static std::mutex mutex;
  return mutex;
}

// Held under the lock; null until a layout needs it.
PangoFontMap* pSharedFontMap = nullptr;

}  // namespace

// The guard holds the mutex for the object's whole life. The mutex is not recursive, so a thread
// must not make a second lock while it has one.
CTextLayoutLock::CTextLayoutLock() : m_Guard(TextLayoutMutex()) {}

// The caller borrows the map and must not unref it; the one reference stays in pSharedFontMap.
PangoFontMap* CTextLayoutLock::FontMap() {
  if (!pSharedFontMap) pSharedFontMap = pango_cairo_font_map_new();
  return pSharedFontMap;
}

// Takes the lock itself, so it must not be called by a thread that already holds a
// CTextLayoutLock. Nulling the pointer makes the next FontMap call create a new map.
void ReleaseTextCaches() {
  const CTextLayoutLock lock;
  if (pSharedFontMap) g_object_unref(pSharedFontMap);
  pSharedFontMap = nullptr;
}

// The members are initialised in their declared order, which matters here: the context needs the
// surface, and the layout needs the context.
CTextLayout::CTextLayout(CTextLayoutLock& lock)
    : m_pSurface(cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr)),
      m_pCairo(cairo_create(m_pSurface)),
      m_pLayout(NewLayout(lock, m_pCairo)) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  PangoContext* context = pango_layout_get_context(m_pLayout);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  // Positions rounded to whole units move the glyphs of a small text by as
  // much as their own width.
  pango_context_set_round_glyph_positions(context, FALSE);
  // The layout was made before these options were set on its context, so it has to be told to
  // discard anything computed from the old ones.
  pango_layout_context_changed(m_pLayout);
}

CTextLayout::~CTextLayout() {
  g_object_unref(m_pLayout);
  cairo_destroy(m_pCairo);
  cairo_surface_destroy(m_pSurface);
}

PangoLayout* CTextLayout::NewLayout(CTextLayoutLock& lock, cairo_t* cr) {
  PangoContext* context = pango_font_map_create_context(lock.FontMap());
  pango_cairo_update_context(cr, context);
  PangoLayout* layout = pango_layout_new(context);
  // The layout keeps its own reference to the context, so this one can go.
  g_object_unref(context);
  return layout;
}

std::vector<HOSTPATH> CTextLayout::TakePath(const std::function<void(double& x, double& y)>& Place) {
  std::vector<HOSTPATH> path;
  cairo_path_t* outline = cairo_copy_path(m_pCairo);
  bool bClosed = false;
  HOSTPATH start = MakeElement('h', 0, 0);
  // An element's length counts its header too: a curve takes 4 entries, the header and then points
  // 1 to 3.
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
          // The copied point has already been through Place, so the close case pushes it as it is.
          start.cmd = 'h';
        }
        break;
      case CAIRO_PATH_LINE_TO:
        at(1, 'l');
        break;
      case CAIRO_PATH_CURVE_TO:
        // Indexing the literal gives '1', '2' and 'c' for k = 1, 2 and 3.
        for (int k = 1; k <= 3; ++k) at(k, "12c"[k - 1]);
        break;
      case CAIRO_PATH_CLOSE_PATH:
        path.push_back(start);
        break;
    }
    // Set after the switch, so that the move case sees whether the element before it was a close.
    bClosed = d->header.type == CAIRO_PATH_CLOSE_PATH;
  }
  cairo_path_destroy(outline);
  cairo_new_path(m_pCairo);
  return path;
}

namespace {

// The text in the font, its lines aligned as asked.
void SetText(const CTextLayout& layout, const std::string& text, const std::string& font, ETextAlign align) {
  PangoFontDescription* description = pango_font_description_from_string(font.c_str());
  pango_layout_set_font_description(layout.Layout(), description);
  pango_font_description_free(description);
  pango_layout_set_text(layout.Layout(), text.c_str(), int(text.size()));
  pango_layout_set_alignment(layout.Layout(), align == ETextAlign::center  ? PANGO_ALIGN_CENTER
                                              : align == ETextAlign::right ? PANGO_ALIGN_RIGHT
                                                                           : PANGO_ALIGN_LEFT);
}

}  // namespace

std::vector<HOSTPATH> TextPath(const std::string& text, const std::string& font, double x, double y,
                               ETextAlign align, int* unknownGlyphs) {
  CTextLayoutLock lock;
  CTextLayout layout(lock);
  SetText(layout, text, font, align);
  pango_cairo_layout_path(layout.Cairo(), layout.Layout());
  if (unknownGlyphs) *unknownGlyphs = pango_layout_get_unknown_glyphs_count(layout.Layout());
  // Device y grows downward from the layout's top edge.
  return layout.TakePath([&](double& px, double& py) {
    // With y = 100, a point 12 below the layout's top lands at 88.
    px = x + px;
    py = y - py;
  });
}

std::vector<CTextLine> TextGlyphs(const std::string& text, const std::string& font, ETextAlign align) {
  CTextLayoutLock lock;
  const CTextLayout textLayout(lock);
  SetText(textLayout, text, font, align);
  std::vector<CTextLine> lines;
  PangoLayoutIter* iter = pango_layout_get_iter(textLayout.Layout());
  // A layout has at least one line even for empty text, so the body can run before the first test.
  do {
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    lines.push_back({logical.x, pango_layout_iter_get_baseline(iter), {}});
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
    for (GSList* item = line->runs; item; item = item->next) {
      const auto* run = static_cast<const PangoGlyphItem*>(item->data);
      // The empty file name and index 0 remain when the font is not a fontconfig one or its
      // pattern names no file.
      CTextRun out{"", 0, run->item->analysis.level, {}};
      if (PANGO_IS_FC_FONT(run->item->analysis.font)) {
        FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(run->item->analysis.font));
        FcChar8* file = nullptr;
        if (FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch)
          out.file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(pattern, FC_INDEX, 0, &out.faceIndex);
      }
      const PangoGlyphString* glyphs = run->glyphs;
      for (int i = 0; i < glyphs->num_glyphs; ++i) {
        const PangoGlyphInfo& g = glyphs->glyphs[i];
        // Clusters count from the start of their run's item, so the item's offset is added to get
        // a byte of the whole text: offset 6 and cluster 2 give 8.
        out.glyphs.push_back({g.glyph, g.geometry.width, g.geometry.x_offset, g.geometry.y_offset,
                              run->item->offset + glyphs->log_clusters[i]});
      }
      lines.back().runs.push_back(std::move(out));
    }
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  return lines;
}
