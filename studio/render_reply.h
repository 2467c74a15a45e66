#ifndef PATHTEST_STUDIO_RENDER_REPLY_H
#define PATHTEST_STUDIO_RENDER_REPLY_H

// The studio's answer to a render: the picture, drawn in memory by the
// cairo host from the real command, or the reason there is none.

#include <string>

#include "plugin/exports.h"
#include "studio/reply.h"

// Answers the body of POST /api/render: 200 with the picture; 422 with the
// diagnosis when the command rejects the parameter string; 400 or 413 when
// the request is malformed or past a limit; 503 when the render ran past
// its time or was cancelled; 500 when the command fails or misuses the
// host. Safe to call on several threads at once.
CReply RenderReply(const std::string& body, PLUGINENTRY entry, const CRenderBudget& budget = CRenderBudget());

#endif
