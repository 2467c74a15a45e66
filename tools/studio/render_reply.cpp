/*
 * Turns the body of a render request into an HTTP reply holding a picture or a JSON explanation of
 * why there is none. RenderReply reads the request, hands SVG artwork to ArtworkReply, and
 * otherwise lays out the text, settles the page and runs the command on it. A fitted page needs a
 * measuring run of the command before the one that paints. One deadline and one cancel flag cover
 * both runs, and each early exit is a reply built by the small helpers here. Warnings gathered
 * after a successful run are joined into one bounded string.
 */
#include "tools/studio/render_reply.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <vector>

#include "hosts/cairo_host.h"
#include "hosts/call_format.h"
#include "hosts/subdivide.h"
#include "hosts/text_path.h"
#include "plugin/command.h"
#include "tools/diagnosis.h"
#include "tools/font_warning.h"
#include "tools/messages.h"
#include "tools/page_fit.h"
#include "tools/run.h"
#include "tools/studio/limits.h"
#include "tools/studio/artwork_reply.h"
#include "tools/studio/render_request.h"

namespace {

using json = nlohmann::json;

CReply JsonReply(int status, const json& body) {
  CReply reply;
  reply.nStatus = status;
  reply.sContentType = "application/json";
  reply.sBody = JsonText(body);
  return reply;
}

}  // namespace

// Explains a parameter string the command refused. The item, expected and at fields are present
// only when DiagnoseParameters finds something to point at; otherwise the body has just the result
// and the overflow message, so a reader must treat them as optional.
CReply Rejection(const std::string& params) {
  const std::optional<CDiagnosis> diagnosis = DiagnoseParameters(params);
  json body = {{"result", nResultBadParameters}};
  if (diagnosis) {
    body["item"] = diagnosis->nItem;
    body["expected"] = diagnosis->sExpected;
    body["at"] = diagnosis->nAt;
    body["message"] = diagnosis->sMessage;
  } else {
    body["message"] = OverflowText();
  }
  return JsonReply(422, body);
}

namespace {

std::string Size(double width, double height) { return FormatNumber(width) + " by " + FormatNumber(height); }

// Why the page cannot be drawn, said of what the request gave: the page and
// the scale, or else the box, to which alone a page is fitted before it is
// refused.
std::string PageRefusal(const CRenderRequest& request, double width, double height, double scale) {
  // Rounded up because a partly covered pixel still needs a whole one: a width of 100.2 at scale 2
  // is 200.4, reported as 201.
  const std::string pixels = Size(std::ceil(width * scale), std::ceil(height * scale)) + " pixels";
  if (!request.bFitPage)
    return "the page " + Size(width, height) + " at a scale of " + FormatNumber(scale) + " makes a PNG of " + pixels +
           ", past the page limit: " + PageLimitText() + "; choose a smaller scale";
  const std::optional<CRealRect> box = ParameterBox(request.sParams);
  std::string text = box ? "the box " + Size(box->Width(), box->Height()) : std::string("the drawing");
  // At a scale of 1 the pixel size would repeat the page size and a smaller scale is not offered,
  // so both phrases drop out and only the box is left to change.
  text += " needs a page of " + Size(width, height) + " with its margin" + (scale != 1 ? ", a PNG of " + pixels : "") +
          ", past the page limit: " + PageLimitText() + "; " + (scale != 1 ? "choose a smaller scale or " : "") +
          "make the box smaller";
  return text;
}

}  // namespace

namespace {

// 24990 as "24,990".
std::string Grouped(std::size_t n) {
  std::string digits = std::to_string(n);
  // Works from the right, so an inserted comma never shifts a position still to be visited:
  // 1234567 becomes 1234,567 with at 7, then 1,234,567 with at 4, and stops at 1.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

}  // namespace

// Joins warnings in order until the count or the byte limit is reached. Only the first may be cut
// short; a later one that does not fit is left out whole, along with those after it. The ellipsis
// and the closing count come on top of the byte limit.
std::string WarningText(const std::vector<std::string>& warnings) {
  static const std::string sSeparator = "; ";
  std::string text;
  std::size_t shown = 0;
  for (; shown < warnings.size() && shown < nMaxWarnings; ++shown) {
    const std::string& warning = warnings[shown];
    if (shown == 0 && warning.size() > nMaxWarningBytes) {
      // Cut before a byte that continues a UTF-8 character.
      std::size_t cut = nMaxWarningBytes;
      while (cut > 0 && (static_cast<unsigned char>(warning[cut]) & 0xC0) == 0x80) --cut;
      text = warning.substr(0, cut) + "…";
      ++shown;
      break;
    }
    if (shown > 0 && text.size() + sSeparator.size() + warning.size() > nMaxWarningBytes) break;
    text += (shown ? sSeparator : "") + warning;
  }
  // A first warning that was cut counts as shown, so the number given is of warnings left out
  // entirely.
  if (shown < warnings.size()) text += sSeparator + "… and " + Grouped(warnings.size() - shown) + " more";
  return text;
}

// Messages can quote request bytes that are not valid UTF-8. The replace handler puts U+FFFD in
// their place, where the default handler would throw.
std::string JsonText(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

CReply ErrorReply(int status, const std::string& message) { return JsonReply(status, {{"error", message}}); }

const char* ContentType(EFormat format) {
  switch (format) {
    case EFormat::png: return "image/png";
    case EFormat::svg: return "image/svg+xml";
    case EFormat::pdf: return "application/pdf";
  }
  // Reached only by a value outside the enumerators.
  return "application/octet-stream";
}

// The budget is in fractional seconds, which do not convert implicitly to the clock's integer
// ticks, hence the cast. The steady clock keeps the deadline unaffected by changes to the system
// time.
std::chrono::steady_clock::time_point Deadline(const CRenderBudget& budget) {
  return std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                std::chrono::duration<double>(budget.dSeconds));
}

// Cancellation is looked at first, so a render stopped at shutdown is not blamed on its size even
// if its time has run out too.
CReply AbandonedReply(const CRenderBudget& budget) {
  if (budget.pCancel && budget.pCancel->load()) return ErrorReply(503, "the studio is stopping");
  return ErrorReply(503, "the render took longer than " + FormatNumber(budget.dSeconds) +
                             " s and was abandoned; ask for less: a smaller page, fewer colours, a coarser "
                             "subdivision or shorter text");
}

CReply RenderReply(const std::string& body, PLUGINENTRY entry, const CRenderBudget& budget) {
  // Taken before the request is read, so that reading and layout spend from the same budget as the
  // runs.
  const auto deadline = Deadline(budget);
  const auto Abandoned = [&] { return AbandonedReply(budget); };
  CRenderRequest request;
  int status = 0;
  std::string reason;
  if (!ReadRenderRequest(body, request, status, reason)) return ErrorReply(status, reason);
  if (!request.sSvg.empty()) return ArtworkReply(request, entry, budget);

  // The outlines are laid out once, at the origin, measured there and
  // moved to the current point.
  int unknownGlyphs = 0;
  std::vector<HOSTPATH> outlines = TextPath(request.sText, request.sFont, 0, 0, request.Align, &unknownGlyphs);
  // TextPath is given no deadline, so the time it took is checked once it returns.
  if (std::chrono::steady_clock::now() > deadline || (budget.pCancel && budget.pCancel->load())) return Abandoned();
  if (request.dSubdivide > 0 && SubdividedPiecesAtMost(outlines, request.dSubdivide) > dMaxPieces)
    return ErrorReply(413, "subdividing this text into pieces " + FormatNumber(request.dSubdivide) +
                               " long makes more than " + FormatNumber(dMaxPieces) + " pieces; choose a longer length");
  // A picture has no room for the preview's warning that a segment's pieces came out longer than asked.
  if (request.dSubdivide > 0 && LongestSubdividedPiece(outlines, request.dSubdivide) > request.dSubdivide)
    return ErrorReply(413, "subdividing this text into pieces " + FormatNumber(request.dSubdivide) +
                               " long needs more than " + std::to_string(nMaxPiecesPerSegment) +
                               " pieces for one segment; choose a longer length");

  // Where the preview puts the box: on a page fitted to the drawing, the
  // margin in from its top-left corner, in a user space whose y grows
  // upward; a page that was given has the box there too.
  const CRunDeadline runDeadline{deadline, budget.pCancel};
  CRealRect extent = rcEmpty;
  int result = 0;
  double width = request.dPageWidth, height = request.dPageHeight;
  double x = dPageMargin, y = height - dPageMargin;
  // Only a PNG has pixels to scale; SVG and PDF are held to the page limit in page units.
  const double scale = request.Format == EFormat::png ? request.dScale : 1;
  if (request.bFitPage) {
    const CMeasuredRun drawing = DrawingExtent(entry, outlines, request.dSubdivide, request.sParams, &runDeadline);
    if (drawing.bAbandoned) return Abandoned();
    if (drawing.nResult == nResultBadParameters) return Rejection(request.sParams);
    extent = drawing.painted;
    const CPreviewOptions defaults;
    // An extent that is not finite cannot size a page, so the preview's default page is used, with
    // the same margin in from its top-left corner.
    const CPlacement fit = IsFinite(extent) ? FitDrawing(extent, ParameterBox(request.sParams), dPageMargin, scale)
                                            : CPlacement{defaults.pageWidth, defaults.pageHeight, dPageMargin,
                                                         defaults.pageHeight - dPageMargin};
    width = fit.width, height = fit.height, x = fit.x, y = fit.y;
  }
  // Checked before CPage is constructed, so a page past the limit is never created.
  if (!PageWithinLimits(width * scale, height * scale))
    return ErrorReply(413, PageRefusal(request, width, height, scale));
  for (HOSTPATH& e : outlines) {
    e.x += x;
    e.y += y;
  }

  CPage page(request.Format, width, height, request.Background, scale);
  std::vector<std::string> problems;
  bool bNonFinite = false, bClamped = false;
  CRealRect painted = rcEmpty;
  {
    // The host draws into the page's context and lives only in this block, so what is needed from
    // it is copied out and it is gone before the page is finished.
    CCairoHost host(page.Context(), height);
    host.SetDeadline(deadline, budget.pCancel);
    result = RunOnOutlines(host, entry, outlines, request.dSubdivide, x, y, request.sParams);
    // Asked before the result is judged: a run cut short answers 503 whatever it returned.
    if (host.Abandoned()) return Abandoned();
    problems = host.Problems();
    bNonFinite = host.SawNonFinite();
    bClamped = host.ClampedStroke();
    painted = host.PaintedBox();
  }
  // With a given page no measuring run came first, so this is where a bad parameter string is
  // first noticed.
  if (result == nResultBadParameters) return Rejection(request.sParams);
  if (result != nResultOK) return JsonReply(500, {{"result", result}, {"error", ResultMeaning(result)}});
  if (!problems.empty()) return ErrorReply(500, "the command misused the host: " + problems.front());
  if (!page.Finish(reason)) return ErrorReply(500, reason);

  CReply reply;
  reply.sContentType = ContentType(request.Format);
  reply.sBody = page.Bytes();
  // Every warning the preview would give on this picture, one after the other.
  std::vector<std::string> warnings;
  // The order matters: WarningText drops from the end, so warnings pushed earlier are the likelier
  // to be shown.
  if (const std::optional<std::string> warning = FontWarning(request.sFont)) warnings.push_back(*warning);
  if (const std::optional<std::string> warning = EffectNameWarning(request.sParams)) warnings.push_back(*warning);
  if (const std::optional<std::string> warning = MissingGlyphWarning(unknownGlyphs)) warnings.push_back(*warning);
  if (bNonFinite) warnings.push_back("the command gave paths with coordinates that are not finite; they were not painted");
  // An outline drawn narrower than asked is said to reach past the page.
  if (!request.bFitPage && !bClamped && !LiesOnPage(painted, request.sParams, {width, height, x, y})) {
    const CMeasuredRun drawing = DrawingExtent(entry, outlines, request.dSubdivide, request.sParams, &runDeadline);
    if (drawing.bAbandoned) return Abandoned();
    extent = drawing.painted;
  }
  const std::string overhang = bClamped ? "" : Overhang(extent, x, y, width, height);
  if (!overhang.empty())
    warnings.push_back("the drawing reaches past the page, " + overhang + ", and is cut there");
  // Takes the place of the overhang warning, which is left empty when a stroke was clamped.
  if (bClamped) warnings.push_back(ClampedStrokeText(dStrokeDiagonals));
  reply.sWarning = WarningText(warnings);
  return reply;
}
