/*
 * Chains the steps of a render: read the body into a job, bound it, draw it, word the answer.
 */
#include "studio/render_reply.h"

#include "picture/job.h"
#include "studio/picture_reply.h"
#include "studio/limits.h"
#include "studio/render_request.h"

CReply RenderReply(const std::string& body, PLUGINENTRY entry, const CRenderBudget& budget) {
  CPictureJob job;
  int status = 0;
  std::string reason;
  // The parameters are read before the other optional fields, so a later refusal can still pass
  // them on.
  if (!ReadRenderRequest(body, job, status, reason)) return RequestRefusal(job.sParameters, status, reason);
  job.dMaxPieces = dMaxPieces;
  job.deadline = CRunDeadline{Deadline(budget), budget.pCancel};

  const CPicture picture = MakePicture(job, entry);
  return PictureReply(job, picture, budget);
}
