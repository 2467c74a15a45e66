/*
 * Builds the studio's answers as JSON. The replies made here all pass through JsonReply, which
 * serialises with JsonText; ErrorReply, Rejection and AbandonedReply only choose the status and
 * the fields. Deadline and AbandonedReply take the same budget, one before a render and one after
 * it was given up.
 */
#include "studio/reply.h"

#include <nlohmann/json.hpp>

#include <chrono>

#include "explain/diagnosis.h"
#include "explain/messages.h"
#include "hosts/call_format.h"
#include "pathtest/host.h"
#include "studio/limits.h"

using json = nlohmann::json;

CReply JsonReply(int status, const json& body) {
  CReply reply;
  reply.nStatus = status;
  reply.sContentType = "application/json";
  reply.sBody = JsonText(body);
  return reply;
}

CReply Rejection(const std::string& params, const std::string& also) {
  const std::optional<CDiagnosis> diagnosis = DiagnoseParameters(params);
  json body = {{"result", PATHTEST_RESULT_BAD_PARAMETERS}};
  if (diagnosis) {
    body["item"] = diagnosis->nItem;
    body["expected"] = diagnosis->sExpected;
    body["at"] = diagnosis->nAt;
    body["message"] = diagnosis->sMessage;
  } else {
    // The string shows no fault of its own here, so the message speaks of overflow and "item",
    // "expected" and "at" stay absent.
    body["message"] = OverflowText();
  }
  if (!also.empty()) body["error"] = also;
  return JsonReply(422, body);
}

CReply RequestRefusal(const std::string& params, int status, const std::string& reason) {
  // A diagnosed string turns the caller's status into 422; its reason survives under "error".
  if (!params.empty() && DiagnoseParameters(params)) return Rejection(params, reason);
  return ErrorReply(status, reason);
}


namespace {

// 24990 as "24,990".
std::string Grouped(std::size_t n) {
  std::string digits = std::to_string(n);
  // Working from the right keeps the positions still to come valid: 1234567 becomes 1234,567, then
  // 1,234,567.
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
      // The cut warning counts as shown, so the tail counts only those after it.
      ++shown;
      break;
    }
    if (shown > 0 && text.size() + sSeparator.size() + warning.size() > nMaxWarningBytes) break;
    text += (shown ? sSeparator : "") + warning;
  }
  // Three warnings with one shown end in "; … and 2 more"; an empty list gives an empty text.
  if (shown < warnings.size()) text += sSeparator + "… and " + Grouped(warnings.size() - shown) + " more";
  return text;
}

std::string JsonText(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

CReply ErrorReply(int status, const std::string& message) { return JsonReply(status, {{"error", message}}); }

std::chrono::steady_clock::time_point Deadline(const CRenderBudget& budget) {
  // The cast is needed because fractional seconds do not convert implicitly to the clock's integer
  // ticks.
  return std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                std::chrono::duration<double>(budget.dSeconds));
}

CReply AbandonedReply(const CRenderBudget& budget) {
  // Cancellation is tested first, so it is the reason given even if time ran out too; a null flag
  // means only time can end the render.
  if (budget.pCancel && budget.pCancel->load()) return ErrorReply(503, "the studio is stopping");
  return ErrorReply(503, "the render took longer than " + FormatNumber(budget.dSeconds) +
                             " s and was abandoned; ask for less: a smaller page, fewer colours, a coarser "
                             "subdivision or shorter text");
}

