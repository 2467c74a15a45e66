#ifndef PATHTEST_STUDIO_REPLY_H
#define PATHTEST_STUDIO_REPLY_H

// An answer of the studio: its status, its body and the picture's
// warnings, and the words of its refusals, the same in the server and in
// the static studio's module.

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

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

// The JSON body with the status.
CReply JsonReply(int status, const nlohmann::json& body);

// {"error": message} with the status.
CReply ErrorReply(int status, const std::string& message);

// When a render that starts now must end, and the answer when it did not.
std::chrono::steady_clock::time_point Deadline(const CRenderBudget& budget);
CReply AbandonedReply(const CRenderBudget& budget);

// 422 with the diagnosis of a parameter string the command rejected, and
// under "error" what else is wrong with the request, if anything.
CReply Rejection(const std::string& params, const std::string& also = "");

// The answer to a request refused as it was read, with the status and the
// reason: a string the reader rejects is diagnosed first (a text too long
// beside it told under "error"), so that no other limit hides its fault.
// params is the string as far as it was read: empty if it was not.
CReply RequestRefusal(const std::string& params, int status, const std::string& reason);


// The JSON text of a value; bytes that are not UTF-8 become U+FFFD instead
// of an exception.
std::string JsonText(const nlohmann::json& value);

#endif
