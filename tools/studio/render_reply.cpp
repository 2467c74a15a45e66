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
  reply.sBody = JsonText(body);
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

}  // namespace

std::string JsonText(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

CReply ErrorReply(int status, const std::string& message) { return JsonReply(status, {{"error", message}}); }

CReply RenderReply(const std::string& body, PLUGINENTRY entry, const CRenderBudget& budget) {
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(budget.dSeconds));
  const auto Abandoned = [&] {
    if (budget.pCancel && budget.pCancel->load()) return ErrorReply(503, "the studio is stopping");
    return ErrorReply(503, "the render took longer than " + FormatNumber(budget.dSeconds) +
                               " s and was abandoned; ask for less: a smaller page, fewer colours, a coarser "
                               "subdivision or shorter text");
  };
  CRenderRequest request;
  int status = 0;
  std::string reason;
  if (!ReadRenderRequest(body, request, status, reason)) return ErrorReply(status, reason);

  // Where the preview puts the box by default: the margin in from the
  // page's top-left corner, in a user space whose y grows upward.
  const double x = dPageMargin, y = request.dPageHeight - dPageMargin;
  int unknownGlyphs = 0;
  const std::vector<HOSTPATH> outlines = TextPath(request.sText, request.sFont, x, y, &unknownGlyphs);
  if (std::chrono::steady_clock::now() > deadline || (budget.pCancel && budget.pCancel->load())) return Abandoned();
  if (request.dSubdivide > 0 && SubdividedPiecesAtMost(outlines, request.dSubdivide) > dMaxPieces)
    return ErrorReply(413, "subdividing this text into pieces " + FormatNumber(request.dSubdivide) +
                               " long makes more than " + FormatNumber(dMaxPieces) + " pieces; choose a longer length");
  // A picture has no room for the preview's warning that a segment's pieces came out longer than asked.
  if (request.dSubdivide > 0 && LongestSubdividedPiece(outlines, request.dSubdivide) > request.dSubdivide)
    return ErrorReply(413, "subdividing this text into pieces " + FormatNumber(request.dSubdivide) +
                               " long needs more than " + std::to_string(nMaxPiecesPerSegment) +
                               " pieces for one segment; choose a longer length");

  CPage page(request.Format, request.dPageWidth, request.dPageHeight, request.Background);
  int result = 0;
  std::vector<std::string> problems;
  bool bNonFinite = false, bClamped = false;
  {
    CCairoHost host(page.Context(), request.dPageHeight);
    host.SetDeadline(deadline, budget.pCancel);
    result = RunOnOutlines(host, entry, outlines, request.dSubdivide, x, y, request.sParams);
    if (host.Abandoned()) return Abandoned();
    problems = host.Problems();
    bNonFinite = host.SawNonFinite();
    bClamped = host.ClampedStroke();
  }
  if (result == nResultBadParameters) return Rejection(request.sParams);
  if (result != nResultOK) return JsonReply(500, {{"result", result}, {"error", ResultMeaning(result)}});
  if (!problems.empty()) return ErrorReply(500, "the command misused the host: " + problems.front());
  if (!page.Finish(reason)) return ErrorReply(500, reason);

  CReply reply;
  reply.sContentType = ContentType(request.Format);
  reply.sBody = page.Bytes();
  // Every note that applies, in one header, a line each.
  std::vector<std::string> notes;
  if (const std::optional<std::string> warning = EffectNameWarning(request.sParams)) notes.push_back(*warning);
  if (const std::optional<std::string> warning = MissingGlyphWarning(unknownGlyphs)) notes.push_back(*warning);
  if (bNonFinite) notes.push_back("the command gave paths with coordinates that are not finite; they were not painted");
  if (bClamped) notes.push_back(ClampedStrokeText(dStrokeDiagonals));
  for (const std::string& note : notes) reply.sWarning += (reply.sWarning.empty() ? "" : "\n") + note;
  return reply;
}
