#include "picture/artwork_bend.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "hosts/cairo_host.h"
#include "hosts/host_record.h"
#include "hosts/subdivide.h"
#include "artwork/paint.h"
#include "explain/diagnosis.h"
#include "picture/page.h"
#include "picture/page_fit.h"
#include "picture/page_limits.h"
#include "picture/run.h"

namespace {

CPicture& Refused(CPicture& picture, ERefusal why, const std::string& reason) {
  picture.refusal = why;
  picture.sReason = reason;
  return picture;
}

std::string Number(double value) {
  char text[32];
  const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
  return std::string(text, end.ptr);
}

// What the artwork bent at the origin paints, in the host's user space (y
// upward), with the string's box: the command's own painting, measured by
// the host, and the shapes in their own paint, drawn where nothing is shown.
CMeasuredRun MeasuredArtwork(const CArtwork& artwork, const CArtworkPath& whole, double subdivide,
                             const std::string& parameters, bool bOwnPaint, PLUGINENTRY entry,
                             const CRunDeadline* deadline) {
  cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  cairo_t* cr = cairo_create(surface);
  CMeasuredRun run;
  std::vector<HOSTPATH> bent;
  {
    CCairoHost host(cr, 0);
    host.SetMeasuring(true);
    if (deadline) host.SetDeadline(deadline->at, deadline->pCancel);
    run.nResult = RunOnOutlines(host, entry, whole.path, subdivide, 0, 0, parameters);
    run.painted = host.PaintedBox();
    run.bAbandoned = host.Abandoned();
    bent = host.PathAtLastRestore();
  }
  if (bOwnPaint && run.nResult == PATHTEST_RESULT_OK && !run.bAbandoned) {
    run.bAbandoned = !PaintShapes(cr, 0, artwork.shapes, SplitBySubpaths(bent, whole.subpaths),
                                  [&] { return deadline && deadline->Passed(); });
    double left = 0, top = 0, width = 0, height = 0;
    cairo_recording_surface_ink_extents(surface, &left, &top, &width, &height);
    if (width > 0 && height > 0) run.painted |= CRealRect(left, -top, left + width, -(top + height));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  if (const std::optional<CRealRect> box = ParameterBox(parameters)) run.painted |= *box;
  return run;
}

}  // namespace

CPicture BendArtwork(const CArtwork& artwork, const CPictureJob& job, PLUGINENTRY entry) {
  const CRunDeadline* deadline = job.deadline ? &*job.deadline : nullptr;
  CPicture picture;
  if (job.bInPlace && job.format != EFormat::svg)
    return Refused(picture, ERefusal::request, "bending in place writes SVG only");
  CArtworkPath whole = ArtworkPath(artwork);
  if (job.dSubdivide > 0) {
    if (SubdividedPiecesAtMost(whole.path, job.dSubdivide) > double(nMaxArtworkPathElements))
      return Refused(picture, ERefusal::request, "subdividing the artwork into pieces " + Number(job.dSubdivide) +
                                              " long makes more than " + std::to_string(nMaxArtworkPathElements) +
                                              " pieces, the most the reader takes; choose a longer length");
    const double longest = LongestSubdividedPiece(whole.path, job.dSubdivide);
    if (longest > job.dSubdivide) picture.warnings.push_back(SubdivisionWarning(longest));
  }

  // The string as given, with the height the artwork's proportions ask, or
  // in place with the artwork's own bounds.
  std::string parameters = job.sParameters;
  std::optional<CParameterSummary> summary = SummarizeParameters(parameters);
  const CRealRect bounds = PathBounds(whole.path);
  const bool bBounded = bounds.right > bounds.left && bounds.top > bounds.bottom;
  // A line is bent in place though it has no height: the box is as thin.
  const bool bPoints = bounds.right >= bounds.left && bounds.top >= bounds.bottom;
  // The command does not count a move to the current point in its bounds,
  // and a shape may start right at the corner the box hangs from: a line
  // of no length to that corner, after the shapes, where the split leaves
  // it out, makes the command's bounds the artwork's.
  if (bPoints) {
    whole.path.push_back(MakeElement('m', bounds.left, bounds.top));
    whole.path.push_back(MakeElement('l', bounds.left, bounds.top));
  }
  if (job.bInPlace) {
    if (summary && summary->nColors > 0)
      return Refused(picture, ERefusal::request, "bending in place keeps each shape's own paint: give the string no fill colours");
    // With nothing drawn there is nothing to bend: the document comes back
    // as it was, empty.
    if (!bPoints) {
      picture.sBytes = ShapesSvg({0, 0, 0, 0, 0, &artwork.root}, job.background, {}, {}, COutline());
      return picture;
    }
    if (summary) {
      parameters = WithSize(parameters, summary->nSizeAt, bounds.Width(), bounds.Height());
      summary = SummarizeParameters(parameters);
    }
  } else if (job.bKeepAspect && summary) {
    if (bBounded) {
      parameters = WithSize(parameters, summary->nSizeAt, summary->dWidth,
                            summary->dWidth * bounds.Height() / bounds.Width());
      summary = SummarizeParameters(parameters);
    } else {
      picture.warnings.push_back("the artwork has no width or height to keep the proportions of, so the box is kept as given");
    }
  }
  if (const std::optional<std::string> warning = EffectNameWarning(parameters)) picture.warnings.push_back(*warning);

  const double scale = ScaleFor(job.format, job.dScale);
  // The page: as given, or the box with the margin around it; in place the
  // artwork's own user space, where y is the host's turned over.
  double width = job.dPageWidth, height = job.dPageHeight;
  if (job.bPage && !PageWithinLimits(width * scale, height * scale))
    return Refused(picture, ERefusal::request, "the page " + Number(width) + " by " + Number(height) + " at a scale of " +
                                            Number(scale) + " is past the page limit (" + PageLimitText() + ")");
  // With fill colours the command paints the artwork as it paints text;
  // without, each shape keeps its own paint and the command's outline, if
  // any, goes over them.
  const bool bOwnPaint = summary && summary->nColors == 0;
  double x = job.bAt ? job.dAtX : dPageMargin, y = job.bAt ? job.dAtY : height - dPageMargin;
  if (job.bInPlace) {
    width = height = 1;
    x = bounds.left;
    y = bounds.top;
  } else if (!job.bPage && summary) {
    // The page fits what the bent artwork paints, and the box, as a text's
    // page fits the bent text.
    const CMeasuredRun drawing = MeasuredArtwork(artwork, whole, job.dSubdivide, parameters, bOwnPaint, entry, deadline);
    if (drawing.bAbandoned) {
      picture.bAbandoned = true;
      return picture;
    }
    if (drawing.nResult == PATHTEST_RESULT_OK && IsFinite(drawing.painted)) {
      const CPlacement fit = FitDrawing(drawing.painted, ParameterBox(parameters), dPageMargin, scale,
                                        job.bAt ? std::optional<std::pair<double, double>>({x, y}) : std::nullopt);
      width = fit.width, height = fit.height, x = fit.x, y = fit.y;
    }
    if (!PageWithinLimits(width * scale, height * scale))
      return Refused(picture, ERefusal::request, "the drawing with its margin makes a page of " + Number(width) + "x" +
                                              Number(height) + ", past the page limit (" + PageLimitText() +
                                              "); give the page's size, or a smaller box");
  }
  CPage page(job.format, width, height, job.background, scale);
  picture.sParameters = parameters;
  picture.dWidth = width;
  picture.dHeight = height;
  std::vector<HOSTPATH> bent;
  bool bNonFinite = false;
  cairo_pattern_t* commandPaint = nullptr;
  {
    if (bOwnPaint) cairo_push_group(page.Context());
    CCairoHost host(page.Context(), height);
    host.SetTracing(job.bTrace);
    if (deadline) host.SetDeadline(deadline->at, deadline->pCancel);
    picture.nResult = RunOnOutlines(host, entry, whole.path, job.dSubdivide, x, y, parameters);
    bent = host.PathAtLastRestore();
    picture.problems = host.Problems();
    bNonFinite = host.SawNonFinite();
    picture.trace = host.Trace();
    picture.bAbandoned = host.Abandoned();
  }
  if (bOwnPaint) commandPaint = cairo_pop_group(page.Context());
  if (picture.nResult != 0 || picture.bAbandoned) {
    if (commandPaint) cairo_pattern_destroy(commandPaint);
    return picture;
  }
  if (bNonFinite) picture.warnings.push_back("the command gave paths with coordinates that are not finite; they were not painted");

  if (bOwnPaint) {
    const std::vector<std::vector<HOSTPATH>> pieces = SplitBySubpaths(bent, whole.subpaths);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) kept += !pieces[i].empty();
    if (kept < pieces.size())
      picture.warnings.push_back("the bent path came back with " + std::to_string(pieces.size() - kept) + " of " +
                  std::to_string(pieces.size()) + " shapes missing (a bent point overflowed)");
    if (job.format == EFormat::svg) {
      cairo_pattern_destroy(commandPaint);
      COutline outline;
      outline.bStroke = summary->bOutline;
      outline.red = summary->adOutline[0];
      outline.green = summary->adOutline[1];
      outline.blue = summary->adOutline[2];
      outline.width = summary->dLineWidth;
      // The outline strokes the shapes' bent paths, as the command left
      // them.
      for (const std::vector<HOSTPATH>& piece : pieces) outline.path.insert(outline.path.end(), piece.begin(), piece.end());
      CSvgFrame frame{width, height, 0, 0, height};
      // In place the document is the artwork's own, in its user space.
      if (job.bInPlace) frame = {0, 0, 0, 0, 0, &artwork.root};
      picture.sBytes = ShapesSvg(frame, job.background, artwork.shapes, pieces, outline);
      return picture;
    }
    // Past the deadline the painting stops between shapes, as the host's does between calls.
    const bool bWhole = PaintShapes(page.Context(), height, artwork.shapes, pieces, [&] {
      return deadline && deadline->Passed();
    });
    if (!bWhole) {
      cairo_pattern_destroy(commandPaint);
      picture.bAbandoned = true;
      return picture;
    }
    cairo_set_source(page.Context(), commandPaint);
    cairo_paint(page.Context());
    cairo_pattern_destroy(commandPaint);
  }
  std::string error;
  if (!page.Finish(error)) return Refused(picture, ERefusal::output, error);
  picture.sBytes = page.Bytes();
  return picture;
}
