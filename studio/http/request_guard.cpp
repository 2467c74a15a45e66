#include "studio/http/request_guard.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <utility>

#include "studio/http/studio_server.h"

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool IsIPv4(const std::string& name) {
  in_addr address;
  return inet_pton(AF_INET, name.c_str(), &address) == 1;
}

bool IsIPv6(const std::string& name) {
  in6_addr address;
  return inet_pton(AF_INET6, name.c_str(), &address) == 1;
}

bool IsLoopbackAddress(const std::string& name) {
  if (IsIPv4(name)) return name.rfind("127.", 0) == 0;
  in6_addr address;
  return inet_pton(AF_INET6, name.c_str(), &address) == 1 && IN6_IS_ADDR_LOOPBACK(&address);
}

// Splits "name:port", "[v6]:port" or a bare name (port 80) of a Host
// header; false for anything else.
bool SplitHost(const std::string& host, std::string& name, int& port) {
  std::string portText;
  if (!host.empty() && host[0] == '[') {
    const size_t close = host.find(']');
    if (close == std::string::npos) return false;
    name = host.substr(1, close - 1);
    if (!IsIPv6(name)) return false;
    if (close + 1 < host.size()) {
      if (host[close + 1] != ':') return false;
      portText = host.substr(close + 2);
    } else {
      portText = "80";
    }
  } else {
    const size_t colon = host.find(':');
    name = host.substr(0, colon);
    portText = colon == std::string::npos ? "80" : host.substr(colon + 1);
  }
  if (name.empty() || portText.empty() || portText.size() > 5 ||
      !std::all_of(portText.begin(), portText.end(), [](unsigned char c) { return std::isdigit(c); }))
    return false;
  port = std::stoi(portText);
  return true;
}

}  // namespace

CRequestGuard::CRequestGuard(std::string listenHost, int port) : m_sListenHost(Lower(std::move(listenHost))), m_nPort(port) {}

bool CRequestGuard::IsOwnHost(const std::string& host) const {
  std::string name;
  int port = 0;
  if (!SplitHost(Lower(host), name, port) || port != m_nPort) return false;
  if (name == "localhost" || IsLoopbackAddress(name) || name == m_sListenHost) return true;
  // Listening on every address, each of the machine's own is one; an
  // address written out cannot be another site's name.
  const bool bEveryAddress = m_sListenHost == "0.0.0.0" || m_sListenHost == "::";
  return bEveryAddress && (IsIPv4(name) || IsIPv6(name));
}

std::optional<CGuardRefusal> CRequestGuard::Check(const httplib::Request& req) const {
  if (!req.has_header("Host")) return CGuardRefusal{400, "the request names no Host"};
  const std::string host = req.get_header_value("Host");
  if (!IsOwnHost(host))
    return CGuardRefusal{403, "the studio answers only to its own address (localhost or 127.0.0.1 with its port), "
                              "not to the Host '" + host + "'"};
  if (req.has_header("Origin") && Lower(req.get_header_value("Origin")) != "http://" + Lower(host))
    return CGuardRefusal{403, "only the studio's own page may ask this, not a page from '" +
                                  req.get_header_value("Origin") + "'"};
  if (req.method == "GET" || req.method == "HEAD") return std::nullopt;
  if (req.method != "POST") return CGuardRefusal{405, "the studio answers only GET, HEAD and POST"};
  const std::string type = req.get_header_value("Content-Type");
  if (Lower(Trimmed(type.substr(0, type.find(';'))))  != "application/json")
    return CGuardRefusal{415, "a request's body must be sent as application/json"};
  return std::nullopt;
}

void CRequestGuard::Guard(CStudioServer& server) const {
  server.SetAnswerHeaders({{"X-Content-Type-Options", "nosniff"}, {"Content-Security-Policy", "frame-ancestors 'none'"}});
  const CRequestGuard guard = *this;
  server.set_pre_routing_handler([guard](const httplib::Request& req, httplib::Response& res) {
    if (const std::optional<CGuardRefusal> refusal = guard.Check(req)) {
      // Refused before its body is read, the request leaves the rest of
      // itself unread on the connection, which therefore ends.
      res.status = refusal->nStatus;
      res.set_header("Connection", "close");
      CStudioServer::CloseAfterAnswer();
      res.set_header("Cache-Control", "no-store");
      res.set_content(nlohmann::json{{"error", refusal->sReason}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                      "application/json");
      return httplib::Server::HandlerResponse::Handled;
    }
    // The request is the server's own object, handed here as const only
    // because handlers should not change it; ranges read from it would cut
    // the answer into parts after the route has made it.
    const_cast<httplib::Request&>(req).ranges.clear();
    return httplib::Server::HandlerResponse::Unhandled;
  });
}
