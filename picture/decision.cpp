#include "picture/decision.h"

#include <cmath>

#include "explain/diagnosis.h"
#include "explain/messages.h"
#include "hosts/call_format.h"
#include "hosts/stroke_width.h"
#include "picture/split_outlines.h"
#include "picture/page_limits.h"

namespace {

std::string Number(double value) { return FormatShortNumber(value); }

std::string Size(double width, double height) { return Number(width) + " by " + Number(height); }

// Why the page cannot be drawn, said of what was asked: the page and the
// scale, or else the box, to which alone a page is fitted before it is
// refused.
std::string PageRefusal(const CPictureJob& job, double width, double height, double scale) {
  const std::string pixels = Size(std::ceil(width * scale), std::ceil(height * scale)) + " pixels";
  if (job.bPage)
    return "the page " + Size(width, height) + " at a scale of " + Number(scale) + " makes a PNG of " + pixels +
           ", past the page limit: " + PageLimitText() + "; choose a smaller " + job.sScaleName;
  const std::optional<CRealRect> box = ParameterBox(job.sParameters);
  return (box ? "the box " + Size(box->Width(), box->Height()) : std::string("the drawing")) + " needs a page of " +
         Size(width, height) + " units with its margin" + (scale != 1 ? ", a PNG of " + pixels : "") +
         ", past the page limit: " + PageLimitText() + "; " +
         (scale != 1 ? "choose a smaller " + job.sScaleName : "make the box smaller, or give a page to draw a part of it");
}

}  // namespace

void AddDrawnWarnings(const CDrawnRun& drawn, bool bNoOutlines, const std::optional<std::string>& noSize,
                      const std::string& cut, std::vector<std::string>& warnings) {
  if (drawn.bNonFinite)
    warnings.push_back(NonFiniteText());
  // Text of blanks alone, or at a size of nothing, is no shape that could
  // miss the page.
  if (bNoOutlines)
    warnings.push_back("the text has no outlines, so the command had nothing to bend or fill");
  else if (noSize)
    warnings.push_back(*noSize);
  else if (drawn.bOffPage)
    warnings.push_back("nothing of the drawing lies on the page");
  else if (!cut.empty())
    warnings.push_back(cut);
  if (drawn.bClamped) warnings.push_back(ClampedStrokeText(dStrokeDiagonals));
}

CPicture RefusedPicture(ERefusal why, const std::string& reason) {
  CPicture picture;
  picture.refusal = why;
  picture.sReason = reason;
  return picture;
}

CPicture AbandonedPicture() {
  CPicture picture;
  picture.bAbandoned = true;
  return picture;
}

std::optional<std::string> NoAreaWarning(const std::vector<HOSTPATH>& outlines, double size, bool bAbsolute) {
  double left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
  for (const HOSTPATH& e : outlines) {
    left = std::min(left, e.x), right = std::max(right, e.x);
    bottom = std::min(bottom, e.y), top = std::max(top, e.y);
  }
  if (outlines.empty() || (right > left && top > bottom)) return std::nullopt;
  return "the text is empty at the font's size, " + Number(size) + (bAbsolute ? " pixels" : "") +
         ": its outlines cover no area, so the command had nothing to bend or fill; give the font a size above 0";
}

CPicture DecideTextPicture(const CPictureJob& job, const CLaidOutText& text, CPictureRuns& runs) {
  std::vector<std::string> warnings = text.fontWarnings;
  if (const std::optional<std::string> warning = EffectNameWarning(job.sParameters)) warnings.push_back(*warning);
  warnings.insert(warnings.end(), text.glyphWarnings.begin(), text.glyphWarnings.end());
  CSplitOutlines split = SplitOutlines(text.outlines, job.subdivision, job.sParameters, job.dMaxPieces, "this text");
  if (split.refusal) return RefusedPicture(ERefusal::request, *split.refusal);
  if (split.warning) warnings.push_back(*split.warning);

  // The page: the one given, or the drawing and a margin around it; and the
  // current point on it. A string the command rejects draws nothing to fit
  // a page to, and the run on the default page says why.
  CRealRect extent = rcEmpty;
  double width = job.dPageWidth, height = job.dPageHeight;
  bool bFitted = false;
  if (!job.bPage) {
    const CMeasuredRun drawing = runs.Extent(split.path);
    if (drawing.bAbandoned) return AbandonedPicture();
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
    return RefusedPicture(ERefusal::request, PageRefusal(job, width, height, scale));
  std::vector<HOSTPATH> outlines = std::move(split.path);
  for (HOSTPATH& e : outlines) {
    e.x += x;
    e.y += y;
  }

  CPicture picture;
  picture.sParameters = job.sParameters;
  picture.dWidth = width;
  picture.dHeight = height;
  const CDrawnRun drawn = runs.Draw(outlines, {width, height, x, y}, scale, picture);
  if (!picture.Made()) {
    picture.warnings = std::move(warnings);
    return picture;
  }

  // On a page given the run there tells whether all of the drawing lies on
  // it; only where it may not is the drawing measured, for the warning. An
  // outline drawn narrower than asked was said to reach past the page.
  if (job.bPage && !drawn.bClamped && !LiesOnPage(drawn.painted, job.sParameters, {width, height, x, y})) {
    const CMeasuredRun drawing = runs.Extent(outlines);
    if (drawing.bAbandoned) return AbandonedPicture();
    extent = drawing.painted;
  }
  const std::string overhang = drawn.bClamped ? "" : Overhang(extent, x, y, width, height);
  const std::string cut =
      overhang.empty() ? ""
                       : "the drawing reaches past the page, " + overhang + ", and is cut there; the page is " +
                             Size(width, height) + " units and the drawing " + Size(extent.Width(), extent.Height()) +
                             (job.sFitHint.empty() ? "" : " (" + job.sFitHint + " to fit the page to the drawing)");
  AddDrawnWarnings(drawn, outlines.empty(), text.noSize, cut, warnings);

  std::string error;
  if (!runs.Finish(picture, error)) return RefusedPicture(ERefusal::output, error);
  picture.warnings = std::move(warnings);
  return picture;
}
