#include "picture/job.h"

#include <chrono>
#include <cmath>
#include <locale>
#include <sstream>

#include "artwork/artwork.h"
#include "explain/diagnosis.h"
#include "explain/messages.h"
#include "hosts/cairo_host.h"
#include "hosts/call_format.h"
#include "hosts/subdivide.h"
#include "picture/artwork_bend.h"
#include "picture/artwork_text.h"
#include "picture/font_warning.h"
#include "picture/merge_outlines.h"
#include "picture/page.h"
#include "picture/page_fit.h"
#include "picture/page_limits.h"
#include "picture/run.h"

namespace {

// Numbers as the messages print them: six significant digits, a decimal
// point in every locale.
std::string Number(double value) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << value;
  return text.str();
}

std::string Size(double width, double height) { return Number(width) + " by " + Number(height); }

CPicture Refused(ERefusal why, const std::string& reason) {
  CPicture picture;
  picture.refusal = why;
  picture.sReason = reason;
  return picture;
}

CPicture Abandoned() {
  CPicture picture;
  picture.bAbandoned = true;
  return picture;
}

bool PastDeadline(const CPictureJob& job) { return job.deadline && job.deadline->Passed(); }

// Why the page cannot be drawn, said of what was asked: the page and the
// scale, or else the box, to which alone a page is fitted before it is
// refused.
std::string PageRefusal(const CPictureJob& job, double width, double height, double scale) {
  const std::string pixels = Size(std::ceil(width * scale), std::ceil(height * scale)) + " pixels";
  if (job.bPage)
    return "the page " + Size(width, height) + " at a scale of " + Number(scale) + " makes a PNG of " + pixels +
           ", past the page limit: " + PageLimitText() + "; choose a smaller scale";
  const std::optional<CRealRect> box = ParameterBox(job.sParameters);
  return (box ? "the box " + Size(box->Width(), box->Height()) : std::string("the drawing")) + " needs a page of " +
         Size(width, height) + " units with its margin" + (scale != 1 ? ", a PNG of " + pixels : "") +
         ", past the page limit: " + PageLimitText() + "; " +
         (scale != 1 ? "choose a smaller scale" : "make the box smaller, or give a page to draw a part of it");
}

CPicture TextPicture(const CPictureJob& job, PLUGINENTRY entry) {
  // A host program holds the text's outlines where the text stands; they
  // are laid out once, at the origin, measured there and moved.
  int unknownGlyphs = 0;
  std::vector<HOSTPATH> outlines = TextPath(job.sText, job.sFont, 0, 0, job.align, &unknownGlyphs);
  if (job.bMergeOutlines) outlines = MergedOutlines(outlines);
  if (PastDeadline(job)) return Abandoned();

  std::vector<std::string> warnings;
  if (const std::optional<std::string> warning = FontWarning(job.sFont)) warnings.push_back(*warning);
  if (const std::optional<std::string> warning = EffectNameWarning(job.sParameters)) warnings.push_back(*warning);
  if (const std::optional<std::string> warning = MissingGlyphWarning(unknownGlyphs)) warnings.push_back(*warning);
  if (job.dSubdivide > 0) {
    if (job.dMaxPieces > 0 && SubdividedPiecesAtMost(outlines, job.dSubdivide) > job.dMaxPieces)
      return Refused(ERefusal::request, "subdividing this text into pieces " + FormatNumber(job.dSubdivide) +
                                            " long makes more than " + FormatNumber(job.dMaxPieces) +
                                            " pieces; choose a longer length");
    const double longest = LongestSubdividedPiece(outlines, job.dSubdivide);
    if (longest > job.dSubdivide) warnings.push_back(SubdivisionWarning(longest));
  }

  // The page: the one given, or the drawing and a margin around it; and the
  // current point on it. A string the command rejects draws nothing to fit
  // a page to, and the run on the default page says why.
  const CRunDeadline* deadline = job.deadline ? &*job.deadline : nullptr;
  CRealRect extent = rcEmpty;
  double width = job.dPageWidth, height = job.dPageHeight;
  bool bFitted = false;
  if (!job.bPage) {
    const CMeasuredRun drawing = DrawingExtent(entry, outlines, job.dSubdivide, job.sParameters, deadline);
    if (drawing.bAbandoned) return Abandoned();
    extent = drawing.painted;
    bFitted = drawing.nResult == PATHTEST_RESULT_OK && IsFinite(extent);
  }
  const double scale = ScaleFor(job.format, job.dScale);
  double x = job.bAt ? job.dAtX : dPageMargin, y = job.bAt ? job.dAtY : height - dPageMargin;
  if (bFitted) {
    const CPlacement fit = FitDrawing(extent, ParameterBox(job.sParameters), dPageMargin, scale,
                                      job.bAt ? std::optional<std::pair<double, double>>({x, y}) : std::nullopt);
    width = fit.width, height = fit.height, x = fit.x, y = fit.y;
  }
  if (!PageWithinLimits(width * scale, height * scale))
    return Refused(ERefusal::request, PageRefusal(job, width, height, scale));
  for (HOSTPATH& e : outlines) {
    e.x += x;
    e.y += y;
  }

  CPicture picture;
  picture.sParameters = job.sParameters;
  picture.dWidth = width;
  picture.dHeight = height;
  CPage page(job.format, width, height, job.background, scale);
  bool bNonFinite = false, bOffPage = false, bClamped = false;
  CRealRect painted = rcEmpty;
  {
    CCairoHost host(page.Context(), height);
    host.SetTracing(job.bTrace);
    if (deadline) host.SetDeadline(deadline->at, deadline->pCancel);
    picture.nResult = RunOnOutlines(host, entry, outlines, job.dSubdivide, x, y, job.sParameters);
    picture.bAbandoned = host.Abandoned();
    picture.trace = host.Trace();
    picture.problems = host.Problems();
    bNonFinite = host.SawNonFinite();
    bOffPage = host.PaintCount() > 0 && !host.ReachedPage();
    bClamped = host.ClampedStroke();
    painted = host.PaintedBox();
  }
  if (!picture.Made()) {
    picture.warnings = std::move(warnings);
    return picture;
  }

  if (bNonFinite) warnings.push_back("the command gave paths with coordinates that are not finite; they were not painted");
  // On a page given the run there tells whether all of the drawing lies on
  // it; only where it may not is the drawing measured, for the warning. An
  // outline drawn narrower than asked was said to reach past the page.
  if (job.bPage && !bClamped && !LiesOnPage(painted, job.sParameters, {width, height, x, y})) {
    const CMeasuredRun drawing = DrawingExtent(entry, outlines, job.dSubdivide, job.sParameters, deadline);
    if (drawing.bAbandoned) return Abandoned();
    extent = drawing.painted;
  }
  const std::string overhang = bClamped ? "" : Overhang(extent, x, y, width, height);
  // Text of blanks alone, or at a size of nothing, is no shape that could
  // miss the page.
  if (outlines.empty())
    warnings.push_back("the text has no outlines, so the command had nothing to bend or fill");
  else if (const std::optional<std::string> size = NoSizeWarning(outlines, job.sFont))
    warnings.push_back(*size);
  else if (bOffPage)
    warnings.push_back("nothing of the drawing lies on the page");
  else if (!overhang.empty())
    warnings.push_back("the drawing reaches past the page, " + overhang + ", and is cut there; the page is " +
                       Size(width, height) + " units and the drawing " + Size(extent.Width(), extent.Height()) +
                       (job.sFitHint.empty() ? "" : " (" + job.sFitHint + " to fit the page to the drawing)"));
  if (bClamped) warnings.push_back(ClampedStrokeText(dStrokeDiagonals));

  std::string error;
  if (!page.Finish(error)) return Refused(ERefusal::output, error);
  picture.sBytes = page.Bytes();
  picture.warnings = std::move(warnings);
  return picture;
}

CPicture ArtworkPicture(const CPictureJob& job, PLUGINENTRY entry) {
  // The file is read under the job's deadline, which the bending then has
  // what is left of.
  const CRunDeadline* deadline = job.deadline ? &*job.deadline : nullptr;
  CArtwork artwork;
  std::string error;
  if (!ReadArtwork(job.sSvg, artwork, error, deadline))
    return PastDeadline(job) ? Abandoned() : Refused(ERefusal::input, error);
  if (!LayOutArtworkText(artwork, deadline, error))
    return PastDeadline(job) ? Abandoned() : Refused(ERefusal::input, error);
  if (PastDeadline(job)) return Abandoned();
  const std::string prefix = job.sSvgName.empty() ? "" : job.sSvgName + ": ";
  std::vector<std::string> warnings;
  for (const std::string& warning : artwork.warnings) warnings.push_back(prefix + warning);
  if (artwork.shapes.empty()) warnings.push_back(prefix + "the artwork has no shapes to bend");

  CPicture picture = BendArtwork(artwork, job, entry);
  warnings.insert(warnings.end(), picture.warnings.begin(), picture.warnings.end());
  picture.warnings = std::move(warnings);
  return picture;
}

}  // namespace

CPicture MakePicture(const CPictureJob& job, PLUGINENTRY entry) {
  return job.bArtwork ? ArtworkPicture(job, entry) : TextPicture(job, entry);
}
