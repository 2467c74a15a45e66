#include "studio/routes.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

#include <cairo.h>

#include "explain/effect_table.h"
#include "hosts/text_path.h"
#include "picture/font_warning.h"
#include "studio/limits.h"
#include "studio/render_reply.h"
#include "studio/http/reply_cache.h"
#include "studio/http/studio_server.h"

namespace {

using json = nlohmann::json;

// A header carries only printable ASCII: the warning quotes the string's
// effect name, which may hold any byte, line breaks too. The page decodes
// it with decodeURIComponent.
std::string PercentEncoded(const std::string& text) {
  static const char szHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const unsigned char c : text) {
    if (c > ' ' && c < 0x7f && c != '%') {
      encoded += char(c);
    } else {
      encoded += '%';
      encoded += szHex[c >> 4];
      encoded += szHex[c & 15];
    }
  }
  return encoded;
}

void Send(httplib::Response& res, const CReply& reply) {
  res.status = reply.nStatus;
  res.set_header("Cache-Control", "no-store");
  if (!reply.sCache.empty()) res.set_header("X-Pathtest-Cache", reply.sCache);
  if (!reply.sWarning.empty()) res.set_header("X-Pathtest-Warning", PercentEncoded(reply.sWarning));
  res.set_content(reply.sBody, reply.sContentType.c_str());
}

// A picture asked for again comes from the cache, and says so.
CReply CachedRenderReply(const std::string& body, PLUGINENTRY entry, const CRenderBudget& budget, CReplyCache& cache) {
  if (std::optional<CReply> kept = cache.Find(body)) {
    kept->sCache = "hit";
    return *kept;
  }
  CReply reply = RenderReply(body, entry, budget);
  cache.Keep(body, reply);
  reply.sCache = "miss";
  return reply;
}

// The page's files are asked again on every load: the browser checks its
// copy by its tag, and an unchanged file is answered without its bytes.
void SendFile(const httplib::Request& req, httplib::Response& res, const std::string& content,
              const std::string& type) {
  const std::string tag = EntityTag(content);
  res.set_header("Cache-Control", "no-cache");
  res.set_header("ETag", tag);
  if (NamesTag(req.get_header_value("If-None-Match"), tag)) {
    res.status = 304;
    return;
  }
  res.set_content(content, type.c_str());
}

std::string StatusMessage(int status) {
  switch (status) {
    case 404: return "no such file or route";
    case 413: return "the request is larger than " + std::to_string(nMaxBodyBytes) + " bytes";
    case 405: return "the route does not take this method";
    case 414: return "the request's target is too long";
    case 416: return "the range is malformed";
    default: return "bad request (status " + std::to_string(status) + ")";
  }
}

}  // namespace

std::string EffectsJson() {
  json effects = json::array();
  for (const CEffectInfo& effect : EffectTable()) {
    json parameters = json::array();
    for (const CEffectParameter& p : effect.aParameters)
      parameters.push_back(
          {{"name", p.sName}, {"meaning", p.sMeaning}, {"min", p.dMin}, {"max", p.dMax}, {"default", p.dDefault}});
    effects.push_back({{"name", effect.sName}, {"summary", effect.sSummary}, {"parameters", parameters}});
  }
  return JsonText(effects);
}

void MountRoutes(CStudioServer& server, PLUGINENTRY entry, const CWebFolder& web, const CRenderBudget& budget) {
  // Both lists are fixed for the server's life.
  const std::string effects = EffectsJson();
  const std::string fonts = JsonText(json(FontFamilies()));

  server.set_payload_max_length(nMaxBodyBytes);
  // A picture goes out as its headers and then its body; waiting to join
  // them with what the client has not yet acknowledged would hold every
  // frame of a moving slider back by the client's delayed acknowledgement.
  server.set_tcp_nodelay(true);
  // A moving slider sends a picture's request after another on one
  // connection: closing it every few requests would cost each of them a
  // new connection, and a worker thread whose fonts are not yet loaded.
  server.set_keep_alive_max_count(nKeepAliveRequests);
  server.Get("/api/effects", [effects](const httplib::Request&, httplib::Response& res) {
    res.set_content(effects, "application/json");
  });
  server.Get("/api/fonts", [fonts](const httplib::Request&, httplib::Response& res) {
    res.set_content(fonts, "application/json");
  });
  const auto cache = std::make_shared<CReplyCache>(nCachedPictures, nCachedBytes);
  // The fonts go too, and cairo's caches of their glyphs and of its own
  // patterns and surfaces, which grow with every face and size asked for
  // (after a ten-minute soak the studio comes back to 125 MB instead of
  // 145 to 190). cairo lets its static data go only while no object of
  // its own is alive: so while no worker draws, and none is kept here.
  // Loading the fonts again costs the first picture after a pause a few
  // milliseconds.
  server.SetIdleAction([cache] {
    cache->Clear();
    ReleaseTextCaches();
    cairo_debug_reset_static_data();
  });
  server.Post("/api/render", [entry, budget, cache](const httplib::Request& req, httplib::Response& res) {
    Send(res, CachedRenderReply(req.body, entry, budget, *cache));
  });
  server.Get(".*", [&web](const httplib::Request& req, httplib::Response& res) {
    std::string content, type;
    if (req.path.rfind("/api/", 0) == 0 || !web.Find(req.path, content, type)) {
      Send(res, ErrorReply(404, StatusMessage(404)));
      return;
    }
    SendFile(req, res, content, type);
  });
  // Whatever httplib refuses by itself (an oversized body, an unknown
  // route for the method) gets a JSON message too, and ends the connection,
  // on which what it did not read of the request may still wait.
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    Send(res, ErrorReply(res.status, StatusMessage(res.status)));
    res.set_header("Connection", "close");
    CStudioServer::CloseAfterAnswer();
  });
  server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr error) {
    std::string what = "unknown";
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    res.headers.erase("X-Pathtest-Warning");
    res.headers.erase("Cache-Control");
    Send(res, ErrorReply(500, "the studio failed to answer: " + what));
  });
}
