#ifndef PATHTEST_TOOLS_STUDIO_ARTWORK_REPLY_H
#define PATHTEST_TOOLS_STUDIO_ARTWORK_REPLY_H

// The studio's answer to a render of an SVG file's shapes, through the
// preview's own reader and bending.

#include "tools/studio/render_reply.h"
#include "tools/studio/render_request.h"

// The media type of a picture.
const char* ContentType(EFormat format);

// 200 with the picture (a warning names what the reader skipped); 422 with
// the reason when the file is refused ({"svg": message}) or with the
// diagnosis when the command rejects the string; 413 past a limit; 503 when
// the reading of the file and the render together run past its budget.
CReply ArtworkReply(const CRenderRequest& request, PLUGINENTRY entry, const CRenderBudget& budget);

#endif
