/*
 * Draws one text bent by each effect of the table, as a grid of labelled cells on a single page.
 * PreviewGallery makes the outlines, splits them per cell, measures all the drawings to find one
 * common cell size, and only then creates the page and runs the command again to paint. The cells'
 * parameter strings, outlines and results are parallel lists joined by index, so their order must
 * stay the same throughout. The host's y grows upward while rows and labels are counted down from
 * the page's top, so positions are converted between the two. A failed run ends the job before any
 * picture is written.
 */
#include "preview/gallery.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include <iostream>
#include <optional>
#include <sstream>

#include "explain/messages.h"
#include "hosts/subdivide.h"
#include "hosts/text_path.h"
#include "picture/design_record.h"
#include "picture/file_output.h"
#include "picture/font_warning.h"
#include "picture/job.h"
#include "picture/merge_outlines.h"
#include "picture/page_limits.h"
#include "preview/exit_codes.h"
#include "preview/run_report.h"
#include "explain/effect_table.h"
#include "picture/measured_run.h"
#include "picture/decision.h"
#include "picture/run.h"
#include "picture/split_outlines.h"

namespace {

// Two things depend on this besides the page width: a cell's index modulo nColumns is its column,
// and the quotient is its row.
constexpr int nColumns = 2;
// The smallest cell, and where the drawing stands in it: the label goes
// below the drawing, the room for it and around it is kept on larger cells.
constexpr double dCellWidth = 350, dCellHeight = 140;
// Offsets from the cell's top left corner. In the smallest cell the drawing takes 14 to 104 of the
// 140 units down, and the label starts at 112, which leaves 28 for it.
constexpr double dBoxLeft = 25, dBoxTop = 14, dBoxHeight = 90;
constexpr double dLabelGap = 8;

// Cells are counted along the rows, from the top-left one.
int Rows() { return (int(GalleryParameters().size()) + nColumns - 1) / nColumns; }

// Dark labels on light backgrounds and on none (viewers mostly show a
// transparent page on white), light ones on dark backgrounds.
double LabelGrey(const CBackground& background) {
  // Weighs the channels by how bright they look. A pure red background gives 0.2126 and so a light
  // label of 0.85, a pure green one gives 0.7152 and a dark label of 0.2.
  const double luminance = 0.2126 * background.red + 0.7152 * background.green + 0.0722 * background.blue;
  return background.bPaint && luminance < 0.5 ? 0.85 : 0.2;
}

// The label in device space, where y grows downward: the host's flip is set
// aside for it.
void DrawLabel(cairo_t* cr, double scale, const std::string& text, double x, double y, double grey) {
  // Held until the function returns, because the font map it gives out is in use for as long as
  // the layout is.
  CTextLayoutLock lock;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_scale(cr, scale, scale);
  // Laid out for the scale it is drawn at, with metrics that do not snap
  // to its pixels, so that a label takes the same room at every scale.
  PangoContext* context = pango_font_map_create_context(lock.FontMap());
  // Must follow cairo_scale: it copies the current transformation and target settings into the
  // Pango context, which would otherwise be laid out for another scale.
  pango_cairo_update_context(cr, context);
  PangoLayout* layout = pango_layout_new(context);
  // The layout holds its own reference to the context, so this one can be dropped here.
  g_object_unref(context);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
  cairo_font_options_destroy(options);
  // Pango does not notice options set directly on a layout's context; without this call the layout
  // could keep results computed with the old ones.
  pango_layout_context_changed(layout);
  PangoFontDescription* font = pango_font_description_from_string("Monospace 8");
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout, text.c_str(), int(text.size()));
  cairo_new_path(cr);
  cairo_set_source_rgb(cr, grey, grey, grey);
  // Pango puts the layout's top left corner at the current point, not its baseline, so y is the
  // label's upper edge.
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
  cairo_restore(cr);
}

}  // namespace

// The list is built on the first call and kept for the rest of the process, so the reference stays
// valid and index i names the same cell for splitting, measuring, drawing and reporting.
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

double CGalleryLayout::Width() const { return nColumns * cellWidth; }
// The row count is rounded up: 7 cells in two columns give (7 + 1) / 2 = 4 rows, the last one half
// filled.
double CGalleryLayout::Height() const { return Rows() * cellHeight; }

// Splits the same outlines anew for each cell, because the split depends on the cell's parameter
// string. The bound of 0 means no limit on the pieces, so no refusal is looked for.
CGalleryCells SplitForCells(const std::vector<HOSTPATH>& outlines, const CSubdivision& how) {
  CGalleryCells cells;
  for (const std::string& cell : GalleryParameters()) {
    CSplitOutlines split = SplitOutlines(outlines, how, cell, 0, "the text");
    // Several cells can give the same warning; comparing the whole text keeps the first and drops
    // the repeats.
    if (split.warning && std::find(cells.warnings.begin(), cells.warnings.end(), *split.warning) == cells.warnings.end())
      cells.warnings.push_back(*split.warning);
    cells.outlines.push_back(std::move(split.path));
  }
  return cells;
}

// Runs the command once per cell just to measure it, and unites what was painted into one extent.
// cells.outlines needs an entry for each gallery string, as SplitForCells makes it.
CGalleryLayout LayOutGallery(PLUGINENTRY entry, const CGalleryCells& cells) {
  CGalleryLayout layout;
  const std::vector<std::string>& parameters = GalleryParameters();
  for (size_t i = 0; i < parameters.size(); ++i)
    layout.extent |= DrawingExtent(entry, cells.outlines[i], parameters[i]).painted;
  // The left margin is kept on both sides. An extent 280 wide needs 330 and gets the minimum of
  // 350; one 400.3 wide needs 450.3 and gets 451, so cell sizes stay whole numbers.
  layout.cellWidth = std::ceil(std::max(dCellWidth, layout.extent.Width() + 2 * dBoxLeft));
  // Whatever surrounds the drawing in the smallest cell, 140 - 90 = 50 units, is added to taller
  // drawings too: an extent 120 high gives a cell of 170.
  layout.cellHeight = std::ceil(std::max(dCellHeight, layout.extent.Height() + dCellHeight - dBoxHeight));
  return layout;
}

std::vector<int> DrawGallery(CPage& page, CCairoHost& host, PLUGINENTRY entry, const CGalleryLayout& layout,
                             const CGalleryCells& cells, const CBackground& background) {
  std::vector<int> results;
  const std::vector<std::string>& parameters = GalleryParameters();
  for (size_t i = 0; i < parameters.size(); ++i) {
    const double left = double(i % nColumns) * layout.cellWidth;
    const double top = double(i / nColumns) * layout.cellHeight;  // down from the page's top
    // Subtracting the extent's left and top makes its corner, not the current point, land on the
    // box's corner. For i = 3 with cells of 350 by 140, a page 280 high and an extent with left -2
    // and top 0, the point is x = 350 + 25 + 2 = 377 and y = 280 - 140 - 14 = 126.
    results.push_back(RunOnOutlines(host, entry, cells.outlines[i], left + dBoxLeft - layout.extent.left,
                                    page.Height() - top - dBoxTop - layout.extent.top, parameters[i]));
    // Placed from the shared extent rather than this cell's own drawing, so the labels of a row
    // line up.
    DrawLabel(page.Context(), page.Scale(), parameters[i], left + dBoxLeft,
              top + dBoxTop + layout.extent.Height() + dLabelGap, LabelGrey(background));
  }
  return results;
}

namespace {

// The gallery names its text and each cell's string; its record, of no one
// string, is no design a studio opens.
CSvgDescription GalleryDescription(const CPreviewOptions& options, double width, double height) {
  CPictureJob job;
  job.sText = options.text;
  job.sFont = options.font;
  job.align = options.align;
  job.bMergeOutlines = options.bMergeOutlines;
  job.background = options.background;
  job.subdivision = options.subdivision;
  CSvgDescription description;
  description.sName = "The effects on " + options.text;
  for (const std::string& cell : GalleryParameters())
    description.sDescription += (description.sDescription.empty() ? "" : "\n") + cell;
  // The null pointer stands for the absent parameter string, as there are many here; the "gallery"
  // entry added next marks the record as such.
  description.record = DesignRecord(job, nullptr);
  description.record.emplace_back("gallery", "true");
  description.dWidth = width;
  description.dHeight = height;
  return description;
}

// Only SVG carries the description, so its page is finished first and its bytes are rewritten with
// the description before they go to the file. Other formats are written by the page itself, whose
// error text is passed on unchanged.
bool WriteGallery(CPage& page, EFormat format, const CSvgDescription& description, const std::string& path,
                  std::string& error) {
  if (format != EFormat::svg) return page.WriteTo(path, error);
  if (!page.Finish(error)) return false;
  if (WriteWholeFile(path, DescribedSvg(page.Bytes(), description), error)) return true;
  error = "cannot write '" + path + "': " + error;
  return false;
}

}  // namespace

int PreviewGallery(const CPreviewOptions& options, EFormat format, PLUGINENTRY entry, const std::string& program) {
  const auto fail = [&](int status, const std::string& message) {
    std::cerr << program << ": " << message << "\n";
    return status;
  };
  const auto warn = [&](const std::string& message) { std::cerr << program << ": warning: " << message << "\n"; };
  int unknownGlyphs = 0;
  // Made at the origin, since the page's height is not known until the drawings have been
  // measured.
  std::vector<HOSTPATH> outlines = TextPath(options.text, options.font, 0, 0, options.align, &unknownGlyphs);
  if (options.bMergeOutlines) outlines = MergedOutlines(outlines);
  CGalleryCells cells = SplitForCells(outlines, options.subdivision);
  const CGalleryLayout gallery = LayOutGallery(entry, cells);
  const double width = gallery.Width(), height = gallery.Height();
  const double scale = ScaleFor(format, options.scale);
  // Checked before the page is created, in scaled units, so an oversized gallery is refused
  // without allocating it. The message speaks of pixels and the scale option only when the scale
  // is not 1.
  if (!PageWithinLimits(width * scale, height * scale)) {
    std::ostringstream text;
    text << "the gallery's cells need a page of " << width << " by " << height << " units";
    if (scale != 1)
      text << ", a PNG of " << std::ceil(width * scale) << " by " << std::ceil(height * scale) << " pixels";
    text << ", past the page limit: " << PageLimitText();
    if (scale != 1) text << "; choose a smaller " << options.szScaleOption;
    return fail(nExitUsage, text.str());
  }
  for (std::vector<HOSTPATH>& cell : cells.outlines)
    for (HOSTPATH& e : cell) {
      // Moves each cell's outlines from the origin to the margin at the page's top left. This has
      // to wait for LayOutGallery, which supplies the height; the unsplit outlines stay at the
      // origin and serve only the warnings below.
      e.x += dPageMargin;
      e.y += height - dPageMargin;
    }
  if (const std::optional<std::string> warning = FontWarning(options.font)) warn(*warning);
  if (const std::optional<std::string> warning = MissingGlyphWarning(unknownGlyphs)) warn(*warning);
  for (const std::string& warning : cells.warnings) warn(warning);

  CPage page(format, width, height, options.background, scale);
  std::vector<int> results;
  std::vector<std::string> trace, problems;
  bool bNonFinite = false, bOffPage = false, bClamped = false;
  {
    // The host lives only in this block and is gone before the page is written, so its trace and
    // findings are copied out first.
    CCairoHost host(page.Context(), height);
    host.SetTracing(!options.trace.empty());
    results = DrawGallery(page, host, entry, gallery, cells, options.background);
    trace = host.Trace();
    problems = host.Problems();
    bNonFinite = host.SawNonFinite();
    // True only if something was painted and none of it reached the page; a run that painted
    // nothing does not count.
    bOffPage = host.PaintCount() > 0 && !host.ReachedPage();
    bClamped = host.ClampedStroke();
  }
  std::string error;
  // Comes before the check for failed runs, so the trace is there to explain a failure.
  if (!options.trace.empty() && !WriteTrace(options.trace, trace, error)) return fail(nExitOutput, error);
  if (ReportFailedRuns(std::cerr, program, GalleryParameters(), results, true)) return nExitCommandFailed;
  if (bNonFinite) warn("the command gave paths with coordinates that are not finite; they were not painted");
  // At most one of these three is given, the most basic cause first: a text without outlines or
  // without size already explains why nothing shows.
  if (outlines.empty())
    warn("the text has no outlines, so the command had nothing to bend or fill");
  else if (const std::optional<std::string> size = NoSizeWarning(outlines, options.font))
    warn(*size);
  else if (bOffPage)
    warn("nothing of the drawing lies on the page");
  if (bClamped) warn(ClampedStrokeText(dStrokeDiagonals));
  if (!options.bNoOutput && !WriteGallery(page, format, GalleryDescription(options, width, height), options.output, error))
    return fail(nExitOutput, error);
  // Misuse does not hold back the picture, which is already written here; it only turns the exit
  // status into nExitHostMisuse.
  for (const std::string& p : problems) std::cerr << program << ": the command misused the host: " << p << "\n";
  return problems.empty() ? nExitOK : nExitHostMisuse;
}
