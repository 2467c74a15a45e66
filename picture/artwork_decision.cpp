#include "picture/artwork_decision.h"

#include <cmath>
#include <optional>

#include "base/shortest_number.h"
#include "explain/diagnosis.h"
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

}  // namespace

CPicture DecideArtworkPicture(const CArtwork& artwork, const CPictureJob& job, CArtworkRuns& runs) {
  CPicture picture;
  if (job.bInPlace && job.format != EFormat::svg)
    return Refused(picture, ERefusal::request, "bending in place writes SVG only");
  const CArtworkPath whole = ArtworkPath(artwork);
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
  if (job.bInPlace) {
    if (summary && summary->nColors > 0)
      return Refused(picture, ERefusal::request, "bending in place keeps each shape's own paint: give the string no fill colours");
    if (!bBounded) return Refused(picture, ERefusal::input, "the artwork has no width or height to bend in place");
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
  if (job.bInPlace) {
    width = height = 1;
  } else if (!job.bPage && summary && summary->dWidth > 0 && summary->dHeight > 0) {
    width = std::ceil(summary->dWidth + 2 * dPageMargin);
    height = std::ceil(summary->dHeight + 2 * dPageMargin);
    if (!PageWithinLimits(width * scale, height * scale))
      return Refused(picture, ERefusal::request, "the box with its margin makes a page of " + Number(width) + "x" +
                                              Number(height) + ", past the page limit (" + PageLimitText() +
                                              "); give the page's size, or a smaller box");
  }
  const double x = job.bInPlace ? bounds.left : job.bAt ? job.dAtX : dPageMargin;
  const double y = job.bInPlace ? bounds.top : job.bAt ? job.dAtY : height - dPageMargin;

  // With fill colours the command paints the artwork as it paints text;
  // without, each shape keeps its own paint and the command's outline, if
  // any, goes over them.
  picture.sParameters = parameters;
  picture.dWidth = width;
  picture.dHeight = height;
  const CBentArtwork bent = runs.Draw(bOwnPaint ? RidingPath(host, bounds, x, y) : split.path, parameters,
                                      {width, height, x, y}, scale, bOwnPaint, picture);
  if (picture.nResult != 0 || picture.bAbandoned) return picture;
  if (bent.bNonFinite) picture.warnings.push_back("the command gave paths with coordinates that are not finite; they were not painted");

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
      if (job.bInPlace) {
        // The document spans what was bent, in the artwork's user space.
        const CRealRect span = PathBounds(outline.path);
        if (span.right >= span.left) frame = {span.Width(), span.Height(), span.left, -span.top, 0};
      }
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
