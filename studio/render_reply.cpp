#include "studio/render_reply.h"

#include <nlohmann/json.hpp>

#include <chrono>

#include "explain/diagnosis.h"
#include "explain/messages.h"
#include "hosts/call_format.h"
#include "pathtest/host.h"
#include "picture/job.h"
#include "studio/limits.h"
#include "studio/render_request.h"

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

CReply Rejection(const std::string& params, const std::string& also) {
  const std::optional<CDiagnosis> diagnosis = DiagnoseParameters(params);
  json body = {{"result", PATHTEST_RESULT_BAD_PARAMETERS}};
  if (diagnosis) {
    body["item"] = diagnosis->nItem;
    body["expected"] = diagnosis->sExpected;
    body["at"] = diagnosis->nAt;
    body["message"] = diagnosis->sMessage;
  } else {
    body["message"] = OverflowText();
  }
  if (!also.empty()) body["error"] = also;
  return JsonReply(422, body);
}


namespace {

// 24990 as "24,990".
std::string Grouped(std::size_t n) {
  std::string digits = std::to_string(n);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

}  // namespace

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
  if (shown < warnings.size()) text += sSeparator + "… and " + Grouped(warnings.size() - shown) + " more";
  return text;
}

std::string JsonText(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

CReply ErrorReply(int status, const std::string& message) { return JsonReply(status, {{"error", message}}); }

std::chrono::steady_clock::time_point Deadline(const CRenderBudget& budget) {
  return std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                std::chrono::duration<double>(budget.dSeconds));
}

CReply AbandonedReply(const CRenderBudget& budget) {
  if (budget.pCancel && budget.pCancel->load()) return ErrorReply(503, "the studio is stopping");
  return ErrorReply(503, "the render took longer than " + FormatNumber(budget.dSeconds) +
                             " s and was abandoned; ask for less: a smaller page, fewer colours, a coarser "
                             "subdivision (a larger flatness) or shorter text");
}

CReply RenderReply(const std::string& body, PLUGINENTRY entry, const CRenderBudget& budget) {
  CPictureJob job;
  int status = 0;
  std::string reason;
  if (!ReadRenderRequest(body, job, status, reason)) {
    // A request past a limit elsewhere (a text too long) still hears its
    // string's own fault, first.
    if (!job.sParameters.empty() && DiagnoseParameters(job.sParameters)) return Rejection(job.sParameters, reason);
    return ErrorReply(status, reason);
  }
  job.dMaxPieces = dMaxPieces;
  job.deadline = CRunDeadline{Deadline(budget), budget.pCancel};

  const CPicture picture = MakePicture(job, entry);
  if (picture.bAbandoned) return AbandonedReply(budget);
  switch (picture.refusal) {
    case ERefusal::none: break;
    case ERefusal::request: return ErrorReply(413, picture.sReason);
    case ERefusal::input:
      return JsonReply(422, {{"svg", picture.sReason}, {"error", "the SVG file is refused: " + picture.sReason}});
    case ERefusal::output: return ErrorReply(500, picture.sReason);
  }
  if (picture.nResult == PATHTEST_RESULT_BAD_PARAMETERS) return Rejection(picture.sParameters);
  if (picture.nResult != PATHTEST_RESULT_OK)
    return JsonReply(500, {{"result", picture.nResult}, {"error", ResultMeaning(picture.nResult)}});
  if (!picture.problems.empty()) return ErrorReply(500, "the command misused the host: " + picture.problems.front());

  CReply reply;
  reply.sContentType = FormatInfo(job.format).szMimeType;
  reply.sBody = picture.sBytes;
  reply.sWarning = WarningText(picture.warnings);
  return reply;
}
