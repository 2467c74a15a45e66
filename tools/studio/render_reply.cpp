#include "tools/studio/render_reply.h"

#include <nlohmann/json.hpp>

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
#include "tools/studio/render_request.h"

namespace {

using json = nlohmann::json;

const char* ContentType(EFormat format) {
  switch (format) {
    case EFormat::png: return "image/png";
    case EFormat::svg: return "image/svg+xml";
    case EFormat::pdf: return "application/pdf";
  }
  return "application/octet-stream";
}

CReply JsonReply(int status, const json& body) {
  CReply reply;
  reply.nStatus = status;
  reply.sContentType = "application/json";
  reply.sBody = body.dump();
  return reply;
}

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

std::string Size(double width, double height) { return FormatNumber(width) + " by " + FormatNumber(height); }

// Why the page cannot be drawn, said of what the request gave: the page and
// the scale, or else the box the page was fitted to.
std::string PageRefusal(const CRenderRequest& request, const CRealRect& extent, double width, double height,
                        double scale) {
  const std::string pixels = Size(std::ceil(width * scale), std::ceil(height * scale)) + " pixels";
  if (!request.bFitPage)
    return "the page " + Size(width, height) + " at a scale of " + FormatNumber(scale) + " makes a PNG of " + pixels +
           ", past the page limit: " + PageLimitText() + "; choose a smaller scale";
  const std::optional<CRealRect> box = ParameterBox(request.sParams);
  std::string text = box ? "the box " + Size(box->Width(), box->Height()) : std::string("the drawing");
  if (box && (extent.Width() > box->Width() || extent.Height() > box->Height()))
    text += ", with what the command paints around it " + Size(extent.Width(), extent.Height()) + ",";
  text += " needs a page of " + Size(width, height) + " with its margin" + (scale != 1 ? ", a PNG of " + pixels : "") +
          ", past the page limit: " + PageLimitText() + "; " + (scale != 1 ? "choose a smaller scale or " : "") +
          "make the box smaller";
  return text;
}

}  // namespace

CReply ErrorReply(int status, const std::string& message) { return JsonReply(status, {{"error", message}}); }

CReply RenderReply(const std::string& body, PLUGINENTRY entry) {
  CRenderRequest request;
  int status = 0;
  std::string reason;
  if (!ReadRenderRequest(body, request, status, reason)) return ErrorReply(status, reason);

  // The outlines are laid out once, at the origin, measured there and
  // moved to the current point.
  std::vector<HOSTPATH> outlines = TextPath(request.sText, request.sFont, 0, 0, request.Align);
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
  int result = 0;
  const CRealRect extent = DrawingExtent(entry, outlines, request.dSubdivide, request.sParams, result);
  if (result == nResultBadParameters) return Rejection(request.sParams);
  double width = request.dPageWidth, height = request.dPageHeight;
  double x = dPageMargin, y = height - dPageMargin;
  if (request.bFitPage && IsFinite(extent)) {
    const CPlacement fit = FitPage(extent, dPageMargin);
    width = fit.width, height = fit.height, x = fit.x, y = fit.y;
  } else if (request.bFitPage) {
    const CPreviewOptions defaults;
    width = defaults.pageWidth, height = defaults.pageHeight, y = height - dPageMargin;
  }
  const double scale = request.Format == EFormat::png ? request.dScale : 1;
  if (!PageWithinLimits(width * scale, height * scale))
    return ErrorReply(413, PageRefusal(request, extent, width, height, scale));
  for (HOSTPATH& e : outlines) {
    e.x += x;
    e.y += y;
  }

  CPage page(request.Format, width, height, request.Background, scale);
  std::vector<std::string> problems;
  bool bNonFinite = false;
  {
    CCairoHost host(page.Context(), height);
    result = RunOnOutlines(host, entry, outlines, request.dSubdivide, x, y, request.sParams);
    problems = host.Problems();
    bNonFinite = host.SawNonFinite();
  }
  if (result == nResultBadParameters) return Rejection(request.sParams);
  if (result != nResultOK) return JsonReply(500, {{"result", result}, {"error", ResultMeaning(result)}});
  if (!problems.empty()) return ErrorReply(500, "the command misused the host: " + problems.front());
  if (!page.Finish(reason)) return ErrorReply(500, reason);

  CReply reply;
  reply.sContentType = ContentType(request.Format);
  reply.sBody = page.Bytes();
  // Every warning the preview would give on this picture, one after the other.
  std::vector<std::string> warnings;
  if (const std::optional<std::string> warning = FontWarning(request.sFont)) warnings.push_back(*warning);
  if (const std::optional<std::string> warning = EffectNameWarning(request.sParams)) warnings.push_back(*warning);
  if (bNonFinite) warnings.push_back("the command gave paths with coordinates that are not finite; they were not painted");
  const std::string overhang = request.bFitPage ? "" : Overhang(extent, x, y, width, height);
  if (!overhang.empty())
    warnings.push_back("the drawing reaches past the page, " + overhang + ", and is cut there");
  for (const std::string& warning : warnings)
    reply.sWarning += (reply.sWarning.empty() ? "" : "; ") + warning;
  return reply;
}
