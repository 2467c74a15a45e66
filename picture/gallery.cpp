#include "picture/gallery.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

#include "explain/effect_table.h"
#include "hosts/cairo_host.h"
#include "hosts/text_path.h"
#include "picture/decision.h"
#include "picture/font_warning.h"
#include "picture/measured_run.h"
#include "picture/merge_outlines.h"
#include "picture/page.h"
#include "picture/page_limits.h"
#include "picture/run.h"
#include "picture/split_outlines.h"

const std::vector<std::string>& GalleryParameters() {
  // One cell for every effect of the table, at its defaults.
  static const std::vector<std::string> aParameters = [] {
    std::vector<std::string> cells;
    for (const CEffectInfo& effect : EffectTable())
      cells.push_back("280 90;0 0 0;1;" + effect.sGalleryFill + ";" + effect.sName + ";" + DefaultNumbers(effect));
    return cells;
  }();
  return aParameters;
}

namespace {

constexpr int nColumns = 2;
// The smallest cell, and where the drawing stands in it: the label goes
// below the drawing, the room for it and around it is kept on larger cells.
constexpr double dCellWidth = 350, dCellHeight = 140;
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
void DrawLabel(cairo_t* cr, double scale, const std::string& text, double x, double y, double grey) {
  CTextLayoutLock lock;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_scale(cr, scale, scale);
  // Laid out for the scale it is drawn at, with metrics that do not snap
  // to its pixels, so that a label takes the same room at every scale.
  PangoContext* context = pango_font_map_create_context(lock.FontMap());
  pango_cairo_update_context(cr, context);
  PangoLayout* layout = pango_layout_new(context);
  g_object_unref(context);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
  cairo_font_options_destroy(options);
  pango_layout_context_changed(layout);
  PangoFontDescription* font = pango_font_description_from_string("Monospace 8");
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout, text.c_str(), int(text.size()));
  cairo_new_path(cr);
  cairo_set_source_rgb(cr, grey, grey, grey);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
  cairo_restore(cr);
}

// The cells' size and where the drawing stands in each.
struct CGalleryLayout {
  double cellWidth = 0, cellHeight = 0;
  CRealRect extent = rcEmpty;  // every cell's drawing, from its current point
  double Width() const { return nColumns * cellWidth; }
  double Height() const { return Rows() * cellHeight; }
};

// The outlines each cell hands the command, in the order of
// GalleryParameters(): split for the cell's string as the job asks, with
// what is to be said of that (each warning once), or why it is refused.
struct CGalleryCells {
  std::vector<std::vector<HOSTPATH>> outlines;
  std::vector<std::string> warnings;
  std::optional<std::string> refusal;
};

CGalleryCells SplitForCells(const std::vector<HOSTPATH>& outlines, const CPictureJob& job) {
  CGalleryCells cells;
  for (const std::string& cell : GalleryParameters()) {
    CSplitOutlines split = SplitOutlines(outlines, job.subdivision, cell, job.dMaxPieces, "the text");
    if (split.refusal) {
      cells.refusal = split.refusal;
      return cells;
    }
    if (split.warning && std::find(cells.warnings.begin(), cells.warnings.end(), *split.warning) == cells.warnings.end())
      cells.warnings.push_back(*split.warning);
    cells.outlines.push_back(std::move(split.path));
  }
  return cells;
}

// Every cell's drawing measured; nullopt when the job is abandoned.
std::optional<CGalleryLayout> LayOutGallery(PLUGINENTRY entry, const CGalleryCells& cells, const CRunDeadline* pDeadline) {
  CGalleryLayout layout;
  const std::vector<std::string>& parameters = GalleryParameters();
  for (size_t i = 0; i < parameters.size(); ++i) {
    const CMeasuredRun drawing = DrawingExtent(entry, cells.outlines[i], parameters[i], pDeadline);
    if (drawing.bAbandoned) return std::nullopt;
    layout.extent |= drawing.painted;
  }
  layout.cellWidth = std::ceil(std::max(dCellWidth, layout.extent.Width() + 2 * dBoxLeft));
  layout.cellHeight = std::ceil(std::max(dCellHeight, layout.extent.Height() + dCellHeight - dBoxHeight));
  return layout;
}

// Runs the command once per cell on the host, which draws on the page, and
// labels every cell with its parameter string, in a colour that stands out
// from the background. Returns each cell's run, in the order of
// GalleryParameters(), until the host abandons the job.
std::vector<CCommandRun> DrawGallery(CPage& page, CCairoHost& host, PLUGINENTRY entry, const CGalleryLayout& layout,
                                     const CGalleryCells& cells, const CBackground& background) {
  std::vector<CCommandRun> runs;
  const std::vector<std::string>& parameters = GalleryParameters();
  for (size_t i = 0; i < parameters.size() && !host.Abandoned(); ++i) {
    const double left = double(i % nColumns) * layout.cellWidth;
    const double top = double(i / nColumns) * layout.cellHeight;  // down from the page's top
    runs.push_back({parameters[i], RunOnOutlines(host, entry, cells.outlines[i], left + dBoxLeft - layout.extent.left,
                                                 page.Height() - top - dBoxTop - layout.extent.top, parameters[i])});
    DrawLabel(page.Context(), page.Scale(), parameters[i], left + dBoxLeft,
              top + dBoxTop + layout.extent.Height() + dLabelGap, LabelGrey(background));
  }
  return runs;
}

std::string PageRefusal(const CPictureJob& job, double width, double height, double scale) {
  std::ostringstream text;
  text << "the gallery's cells need a page of " << width << " by " << height << " units";
  if (scale != 1) text << ", a PNG of " << std::ceil(width * scale) << " by " << std::ceil(height * scale) << " pixels";
  text << ", past the page limit: " << PageLimitText();
  if (scale != 1) text << "; choose a smaller " << job.sScaleName;
  return text.str();
}

}  // namespace

CPicture GalleryPicture(const CPictureJob& job, PLUGINENTRY entry) {
  const CRunDeadline* pDeadline = job.deadline ? &*job.deadline : nullptr;
  int unknownGlyphs = 0;
  std::vector<HOSTPATH> outlines = TextPath(job.sText, job.sFont, 0, 0, job.align, &unknownGlyphs);
  if (job.bMergeOutlines) outlines = MergedOutlines(outlines);
  CGalleryCells cells = SplitForCells(outlines, job);
  if (cells.refusal) return RefusedPicture(ERefusal::request, *cells.refusal);
  const std::optional<CGalleryLayout> gallery = LayOutGallery(entry, cells, pDeadline);
  if (!gallery) return AbandonedPicture();
  const double width = gallery->Width(), height = gallery->Height();
  const double scale = ScaleFor(job.format, job.dScale);
  if (!PageWithinLimits(width * scale, height * scale))
    return RefusedPicture(ERefusal::request, PageRefusal(job, width, height, scale));
  for (std::vector<HOSTPATH>& cell : cells.outlines)
    for (HOSTPATH& e : cell) {
      e.x += dPageMargin;
      e.y += height - dPageMargin;
    }
  std::vector<std::string> warnings;
  if (const std::optional<std::string> warning = FontWarning(job.sFont)) warnings.push_back(*warning);
  if (const std::optional<std::string> warning = MissingGlyphWarning(unknownGlyphs)) warnings.push_back(*warning);
  warnings.insert(warnings.end(), cells.warnings.begin(), cells.warnings.end());

  CPicture picture;
  picture.dWidth = width;
  picture.dHeight = height;
  CPage page(job.format, width, height, job.background, scale);
  CDrawnRun drawn;
  {
    CCairoHost host(page.Context(), height);
    host.SetTracing(job.bTrace);
    if (pDeadline) host.SetDeadline(pDeadline->at, pDeadline->pCancel);
    picture.cells = DrawGallery(page, host, entry, *gallery, cells, job.background);
    picture.bAbandoned = host.Abandoned();
    picture.trace = host.Trace();
    picture.problems = host.Problems();
    drawn.bNonFinite = host.SawNonFinite();
    drawn.bOffPage = host.PaintCount() > 0 && !host.ReachedPage();
    drawn.bClamped = host.ClampedStroke();
  }
  for (const CCommandRun& cell : picture.cells)
    if (cell.nResult != PATHTEST_RESULT_OK) {
      picture.nResult = cell.nResult;
      break;
    }
  if (!picture.Made()) {
    picture.warnings = std::move(warnings);
    return picture;
  }
  AddDrawnWarnings(drawn, outlines.empty(), NoSizeWarning(outlines, job.sFont), "", warnings);

  std::string error;
  if (!page.Finish(error)) return RefusedPicture(ERefusal::output, error);
  picture.sBytes = page.Bytes();
  picture.warnings = std::move(warnings);
  return picture;
}
