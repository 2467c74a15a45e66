#ifndef PATHTEST_STUDIO_HTTP_REQUEST_GUARD_H
#define PATHTEST_STUDIO_HTTP_REQUEST_GUARD_H

// Who may drive the studio: only pages the studio served itself. Every
// request, whatever its route, passes here before it is routed.
//
// - The Host must be one the studio answers to: an address written out
//   (no name server stands behind it, so no other site's name can be made
//   to point here), localhost, or the name given with --listen; always with
//   the studio's port. A page under another name that resolves to this
//   machine is refused.
// - Where an Origin is sent it must be the studio's own, the scheme and the
//   Host of the request; "null" is not.
// - A request with a body (anything but GET and HEAD) must say its body is
//   application/json, which a page of another site cannot send without
//   asking first, and nothing here grants that (no CORS headers at all).
// - Every answer carries nosniff and a policy that no page may frame it.
// - A Range is ignored: every answer is whole, so that a short request
//   cannot ask for the same bytes many times over.

#include <httplib.h>

#include <optional>
#include <string>

class CStudioServer;

struct CGuardRefusal {
  int nStatus;
  std::string sReason;
};

class CRequestGuard {
public:
  // The address as given with --listen and the port bound.
  CRequestGuard(std::string listenHost, int port);

  // Why the request is refused; empty when it may go on.
  std::optional<CGuardRefusal> Check(const httplib::Request& req) const;

  // Installs the check before every route, and the headers on every answer,
  // the server's own answers too.
  void Guard(CStudioServer& server) const;

  // Whether a Host header names this studio.
  bool IsOwnHost(const std::string& host) const;

private:
  std::string m_sListenHost;  // lower case, without brackets
  int m_nPort;
};

#endif
