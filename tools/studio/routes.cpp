#include "tools/studio/routes.h"

#include <nlohmann/json.hpp>

#include "tools/effect_table.h"
#include "tools/studio/fonts.h"
#include "tools/studio/limits.h"
#include "tools/studio/render_reply.h"

namespace {

using json = nlohmann::json;

std::string EffectsJson() {
  json effects = json::array();
  for (const CEffectInfo& effect : EffectTable()) {
    json parameters = json::array();
    for (const CEffectParameter& p : effect.aParameters)
      parameters.push_back(
          {{"name", p.sName}, {"meaning", p.sMeaning}, {"min", p.dMin}, {"max", p.dMax}, {"default", p.dDefault}});
    effects.push_back({{"name", effect.sName}, {"summary", effect.sSummary}, {"parameters", parameters}});
  }
  return effects.dump();
}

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
  if (!reply.sWarning.empty()) res.set_header("X-Pathtest-Warning", PercentEncoded(reply.sWarning));
  res.set_content(reply.sBody, reply.sContentType.c_str());
}

std::string StatusMessage(int status) {
  switch (status) {
    case 404: return "no such file or route";
    case 413: return "the request is larger than " + std::to_string(nMaxBodyBytes) + " bytes";
    case 405: return "the route does not take this method";
    default: return "bad request (status " + std::to_string(status) + ")";
  }
}

}  // namespace

void MountRoutes(httplib::Server& server, PLUGINENTRY entry, const CWebFolder& web) {
  // Both lists are fixed for the server's life.
  const std::string effects = EffectsJson();
  const std::string fonts = json(FontFamilies()).dump();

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
  server.Post("/api/render", [entry](const httplib::Request& req, httplib::Response& res) {
    Send(res, RenderReply(req.body, entry));
  });
  server.Get(".*", [&web](const httplib::Request& req, httplib::Response& res) {
    std::string content, type;
    if (req.path.rfind("/api/", 0) == 0 || !web.Find(req.path, content, type)) {
      Send(res, ErrorReply(404, StatusMessage(404)));
      return;
    }
    res.set_header("Cache-Control", "no-cache");
    res.set_content(content, type.c_str());
  });
  // Whatever httplib refuses by itself (an oversized body, an unknown
  // route for the method) gets a JSON message too.
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty()) Send(res, ErrorReply(res.status, StatusMessage(res.status)));
  });
}
