#ifndef PATHTEST_WEB_STATIC_PICTURE_H
#define PATHTEST_WEB_STATIC_PICTURE_H

// The static studio's pictures, made in the page as the server makes them:
// the request read with the server's reader, the picture made by the one
// picture job on a host that keeps what the command paints, and the
// server's answer, all handed to the page in one record that it reads at
// fixed offsets (web/page/static/backend.js). The record, and everything
// it points to, holds until the next picture.

#include <memory>
#include <string>
#include <vector>

#include "hosts/paint_record_host.h"
#include "picture/picture.h"
#include "studio/reply.h"

struct CWebPicture;

// The request read into job, as the static studio asks for it; false with
// the answer refusing it in reply.
bool ReadStaticRequest(const char* pRequest, int nBytes, CPictureJob& job, CReply& reply);

// The record of an answer refusing the request.
const CWebPicture* KeepRefusal(const CReply& reply);

// The record of the job's picture: the server's answer to it, and what the
// command painted on the host (none when the run never reached the page).
const CWebPicture* KeepPicture(const CPictureJob& job, const CPicture& picture, std::unique_ptr<CPaintRecordHost> host);

#endif
