#ifndef PATHTEST_STUDIO_PICTURE_REPLY_H
#define PATHTEST_STUDIO_PICTURE_REPLY_H

// The studio's answer to a picture job: the picture with its warnings, or
// the status and the words of the reason there is none. The same in the
// server and in the static studio's module, which draws its pictures on a
// canvas and so answers without the bytes.

#include "picture/picture.h"
#include "studio/reply.h"

// The answer to the job: 200 with the picture's bytes, in the format's
// media type, and its warnings; 422 with the diagnosis when the command
// rejects the parameter string, or with the reason an SVG file is refused;
// 413 when the page is past the limit; 503 when the job ran past its time
// or was cancelled; 500 when the command fails or misuses the host.
CReply PictureReply(const CPictureJob& job, const CPicture& picture, const CRenderBudget& budget);

#endif
