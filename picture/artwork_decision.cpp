#include "picture/artwork_decision.h"

#include <cmath>
#include <optional>

#include "base/shortest_number.h"
#include "hosts/host_record.h"
#include "explain/diagnosis.h"
#include "explain/messages.h"
#include "picture/page_limits.h"
#include "picture/decision.h"
#include "picture/split_outlines.h"

namespace {

CPicture& Refused(CPicture& picture, ERefusal why, const std::string& reason) {
  picture.refusal = why;
  picture.sReason = reason;
  return picture;
}

std::string Number(double value) { return ShortestNumber(value); }

// How far a path painted reaches, in its user space: its points, filled;
// stroked halfWidth to each side, a straight segment reaching that far to
// each side (the caps are butt), a curve's points all round, and a point
// where a subpath turns as far as a miter join at SVG's default limit of 4
// reaches, four times halfWidth.
CRealRect PaintedExtent(const std::vector<HOSTPATH>& path, double halfWidth) {
  CRealRect extent = rcEmpty;
  auto add = [&](double x, double y, double reach) {
    extent |= CRealRect(x - reach, y + reach, x + reach, y - reach);
  };
  for (std::size_t k = 0; k < path.size(); ++k) {
    const HOSTPATH& e = path[k];
    const bool bCurve = e.cmd == '1' || e.cmd == '2' || e.cmd == 'c';
    // A point with a segment after it as well as before it is a join, and
    // so is the start a close goes back to.
    const bool bJoin = e.cmd == 'h' || (e.cmd != 'm' && k + 1 < path.size() && path[k + 1].cmd != 'm');
    add(e.x, e.y, bCurve ? halfWidth : bJoin ? 4 * halfWidth : 0);
    if ((e.cmd == 'l' || e.cmd == 'h') && k > 0 && halfWidth > 0) {
      const HOSTPATH& from = path[k - 1];
      const double dx = e.x - from.x, dy = e.y - from.y, length = std::hypot(dx, dy);
      if (!(length > 0)) continue;
      const double nx = -dy / length * halfWidth, ny = dx / length * halfWidth;
      for (const HOSTPATH* p : {&from, &e}) {
        add(p->x + nx, p->y + ny, 0);
        add(p->x - nx, p->y - ny, 0);
      }
    }
  }
  return extent;
}

// What the bent artwork paints: each shape in its own paint, or all of it
// filled in the string's colours; and the string's outline over it.
CRealRect ArtworkExtent(const std::vector<CArtworkShape>& shapes, const std::vector<std::vector<HOSTPATH>>& pieces,
                        const CParameterSummary& summary) {
  CRealRect extent = rcEmpty;
  for (std::size_t i = 0; i < shapes.size() && i < pieces.size(); ++i) {
    const CArtworkStyle& style = shapes[i].style;
    if (summary.nColors > 0) extent |= PaintedExtent(pieces[i], 0);
    else if (style.fill.bPaint || style.stroke.bPaint)
      extent |= PaintedExtent(pieces[i], style.stroke.bPaint ? style.strokeWidth / 2 : 0);
    if (summary.bOutline) extent |= PaintedExtent(pieces[i], summary.dLineWidth / 2);
  }
  return extent;
}

}  // namespace

CPicture DecideArtworkPicture(const CArtwork& artwork, const CPictureJob& job, CArtworkRuns& runs) {
  CPicture picture;
  if (job.bInPlace && job.format != EFormat::svg)
    return Refused(picture, ERefusal::request, "bending in place writes SVG only");
  CArtworkPath whole = ArtworkPath(artwork);
  // The string as given, with the height the artwork's proportions ask, or
  // in place with the artwork's own bounds.
  std::string parameters = job.sParameters;
  std::optional<CParameterSummary> summary = SummarizeParameters(parameters);
  // With each shape in its own paint, the shapes ride in the run with all
  // that the bend must move along with them (RidingPath), and the box is
  // what shows of them, what their clips cut away left out.
  const bool bOwnPaint = summary && summary->nColors == 0;
  CArtwork host = bOwnPaint ? HostArtwork(artwork) : CArtwork();
  const CRealRect bounds = bOwnPaint ? VisibleBounds(host) : PathBounds(whole.path);
  const bool bBounded = bounds.right > bounds.left && bounds.top > bounds.bottom;
  // A line is bent in place though it has no height: the box is as thin.
  const bool bPoints = bounds.right >= bounds.left && bounds.top >= bounds.bottom;
  // The command does not count a move to the current point in its bounds,
  // and a shape may start right at the corner the box hangs from: a line
  // of no length to that corner, after the shapes, where cutting the bent
  // path back into shapes leaves it out, makes the command's bounds the
  // artwork's.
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
      picture.sBytes = ShapesSvg({0, 0, 0, 0, 0, &artwork.root}, job.background, CArtwork(), COutline());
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
  // Split for the string as it runs, its box set: the path the command
  // paints, or each path of the artwork that rides.
  const CSplitOutlines split =
      SplitOutlines(bOwnPaint ? SplittablePaths(host).path : whole.path, job.subdivision, parameters,
                    double(nMaxArtworkPathElements), "the artwork", ", the most the reader takes");
  if (split.refusal) return Refused(picture, ERefusal::request, *split.refusal);
  if (split.warning) picture.warnings.push_back(*split.warning);
  if (bOwnPaint) SetSplittablePaths(host, split.path);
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
  double x = job.bAt ? job.dAtX : dPageMargin, y = job.bAt ? job.dAtY : height - dPageMargin;
  if (job.bInPlace) {
    width = height = 1;
    x = bounds.left;
    y = bounds.top;
  } else if (!job.bPage && summary) {
    // The page fits what the bent artwork paints, and the box, as a text's
    // page fits the bent text.
    CBentArtwork atOrigin;
    int result = PATHTEST_RESULT_OK;
    if (!runs.BendAtOrigin(bOwnPaint ? RidingPath(host, bounds, 0, 0) : split.path, parameters, atOrigin, result)) {
      picture.bAbandoned = true;
      return picture;
    }
    CRealRect extent = rcEmpty;
    if (bOwnPaint) {
      // Each shape as far as what clips and masks let show of it.
      const CArtwork bentAtOrigin = BentArtwork(host, atOrigin.path);
      for (const CArtworkShape& shape : bentAtOrigin.shapes)
        extent |= ShownBounds(bentAtOrigin, shape, ArtworkExtent({shape}, {shape.path}, *summary));
    } else {
      extent = ArtworkExtent(artwork.shapes, SplitBySubpaths(atOrigin.path, whole.subpaths), *summary);
    }
    const std::optional<CRealRect> box = ParameterBox(parameters);
    if (box) extent |= *box;
    if (result == PATHTEST_RESULT_OK && IsFinite(extent)) {
      const CPlacement fit = FitDrawing(extent, box, dPageMargin, scale,
                                        job.bAt ? std::optional<std::pair<double, double>>({x, y}) : std::nullopt);
      width = fit.width, height = fit.height, x = fit.x, y = fit.y;
    }
    if (!PageWithinLimits(width * scale, height * scale))
      return Refused(picture, ERefusal::request, "the drawing with its margin makes a page of " + Number(width) + "x" +
                                              Number(height) + ", past the page limit (" + PageLimitText() +
                                              "); give the page's size, or a smaller box");
  }
  picture.sParameters = parameters;
  picture.dWidth = width;
  picture.dHeight = height;
  const CBentArtwork bent = runs.Draw(bOwnPaint ? RidingPath(host, bounds, x, y) : split.path, parameters,
                                      {width, height, x, y}, scale, bOwnPaint, picture);
  if (picture.nResult != 0 || picture.bAbandoned) return picture;
  if (bent.bNonFinite) picture.warnings.push_back(NonFiniteText());

  if (bOwnPaint) {
    const CArtwork pieces = BentArtwork(host, bent.path);
    std::size_t kept = 0;
    for (const CArtworkShape& piece : pieces.shapes) kept += !piece.path.empty();
    if (kept < pieces.shapes.size())
      picture.warnings.push_back("the bent path came back with " + std::to_string(pieces.shapes.size() - kept) +
                                 " of " + std::to_string(pieces.shapes.size()) +
                                 " shapes missing (a bent point overflowed)");
    COutline outline;
    outline.bStroke = summary->bOutline;
    outline.red = summary->adOutline[0];
    outline.green = summary->adOutline[1];
    outline.blue = summary->adOutline[2];
    outline.width = summary->dLineWidth;
    // The outline strokes the bent shapes, not the path that carried them.
    for (const CArtworkShape& piece : pieces.shapes)
      outline.path.insert(outline.path.end(), piece.path.begin(), piece.path.end());
    if (job.format == EFormat::svg) {
      CSvgFrame frame{width, height, 0, 0, height};
      // In place the document is the artwork's own, in its user space.
      if (job.bInPlace) frame = {0, 0, 0, 0, 0, &artwork.root};
      picture.sBytes = ShapesSvg(frame, job.background, pieces, outline);
      return picture;
    }
    if (!runs.PaintShapes(pieces, outline, picture)) {
      picture.bAbandoned = true;
      return picture;
    }
  }
  std::string error;
  if (!runs.Finish(picture, error)) return Refused(picture, ERefusal::output, error);
  return picture;
}

bool CArtworkRuns::LayOutText(CArtwork& artwork, const CRunDeadline*, std::string&) {
  if (artwork.texts.empty()) return true;
  artwork.warnings.push_back(TextNotDrawnWarning(artwork));
  artwork.texts.clear();
  return true;
}

CPicture DecideArtwork(const CPictureJob& job, CArtworkRuns& runs) {
  // The file is read under the job's deadline, which the bending then has
  // what is left of.
  const CRunDeadline* deadline = job.deadline ? &*job.deadline : nullptr;
  const auto PastDeadline = [&] { return deadline && deadline->Passed(); };
  CArtwork artwork;
  std::string error;
  if (!ReadArtwork(job.sSvg, artwork, error, deadline) || !runs.LayOutText(artwork, deadline, error))
    return PastDeadline() ? AbandonedPicture() : RefusedPicture(ERefusal::input, error);
  if (PastDeadline()) return AbandonedPicture();
  const std::string prefix = job.sSvgName.empty() ? "" : job.sSvgName + ": ";
  std::vector<std::string> warnings;
  for (const std::string& warning : artwork.warnings) warnings.push_back(prefix + warning);
  if (artwork.shapes.empty()) warnings.push_back(prefix + "the artwork has no shapes to bend");

  CPicture picture = DecideArtworkPicture(artwork, job, runs);
  warnings.insert(warnings.end(), picture.warnings.begin(), picture.warnings.end());
  picture.warnings = std::move(warnings);
  return picture;
}
