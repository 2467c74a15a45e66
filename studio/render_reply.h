#ifndef PATHTEST_STUDIO_RENDER_REPLY_H
#define PATHTEST_STUDIO_RENDER_REPLY_H

// The studio's answer to a render: the picture, drawn in memory by the
// cairo host from the real command, or the reason there is none.

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "plugin/exports.h"
#include "studio/limits.h"

struct CReply {
  int nStatus = 200;
  std::string sContentType;
  std::string sBody;
  std::string sWarning;  // empty, or the notes on a picture that was drawn, as WarningText makes them
  std::string sCache;    // "hit" when the picture came from the cache, "miss" when it was drawn
};

// How long a render may take, and a flag that ends it at once.
struct CRenderBudget {
  double dSeconds = dRenderSeconds;
  const std::atomic<bool>* pCancel = nullptr;
};

// The notes on a picture as one line, "first; second", in their order: at
// most nMaxWarnings of them and nMaxWarningBytes in all, each whole but a
// first longer than that, which is cut at a character and ends in "…";
// the rest are counted, "…; and 24,990 more".
std::string WarningText(const std::vector<std::string>& warnings);

// {"error": message} with the status.
CReply ErrorReply(int status, const std::string& message);

// When a render that starts now must end, and the answer when it did not.
std::chrono::steady_clock::time_point Deadline(const CRenderBudget& budget);
CReply AbandonedReply(const CRenderBudget& budget);

// 422 with the diagnosis of a parameter string the command rejected, and
// under "error" what else is wrong with the request, if anything.
CReply Rejection(const std::string& params, const std::string& also = "");


// Answers the body of POST /api/render: 200 with the picture; 422 with the
// diagnosis when the command rejects the parameter string; 400 or 413 when
// the request is malformed or past a limit; 503 when the render ran past
// its time or was cancelled; 500 when the command fails or misuses the
// host. Safe to call on several threads at once.
CReply RenderReply(const std::string& body, PLUGINENTRY entry, const CRenderBudget& budget = CRenderBudget());

// The JSON text of a value; bytes that are not UTF-8 become U+FFFD instead
// of an exception.
std::string JsonText(const nlohmann::json& value);

#endif
