#ifndef PATHTEST_STUDIO_ROUTES_H
#define PATHTEST_STUDIO_ROUTES_H

// What the studio answers: the page's files at / and the JSON API under
// /api/. Every answer that is not a file or a picture is JSON.

#include <httplib.h>

#include "plugin/exports.h"
#include "studio/render_reply.h"
#include "studio/http/studio_server.h"
#include "studio/http/web_folder.h"

// GET /api/effects: the effects, their parameters' meanings, ranges and
// defaults, as the page builds its controls from them. The static studio
// ships the same text as effects.json.
std::string EffectsJson();

// The folder and the budget's flag must outlive the server. An exception
// in any route is answered 500 with a JSON message. The pictures kept to
// answer a request asked again are let go once the server is idle.
void MountRoutes(CStudioServer& server, PLUGINENTRY entry, const CWebFolder& web, const CRenderBudget& budget);

#endif
