/*
 * Decides from a request's head alone how many body bytes follow, or why the request is refused.
 * RequestFraming cuts the head into lines, checks each header's form and gathers the headers under
 * names compared without case. Framing then applies the rules on Host, transfer codings and
 * lengths to that collection. The first rule broken decides the status and reason, so the order of
 * the checks shows in the answer.
 */
#include "studio/http/request_framing.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <strings.h>
#include <vector>

namespace {

bool IsToken(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    // strchr also finds the terminating NUL of its string, so a NUL must be ruled out first.
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c));
  });
}

bool IsDigits(const std::string& text) {
  // Signs, blanks and an empty text fail here, so std::stoull later sees digits alone.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

struct CNoCase {
  // strcasecmp stops at a NUL; the names stored have passed IsToken and hold none. Repeated
  // headers stay separate entries, which lets Framing count them.
  bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};
using CHeaders = std::multimap<std::string, std::string, CNoCase>;

// Methods whose body httplib reads; it reads no other's.
bool ReadsBody(const std::string& method) {
  return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE" || method == "PRI";
}

CFraming Refused(int status, std::string reason) {
  CFraming framing;
  framing.nRefusal = status;
  framing.sReason = std::move(reason);
  return framing;
}

CFraming Framing(const std::string& method, const std::string& version, const CHeaders& headers) {
  const size_t hosts = headers.count("Host");
  if (hosts == 0) return Refused(400, "the request names no Host");
  if (hosts > 1) return Refused(400, "the request names its Host " + std::to_string(hosts) + " times");

  const auto codings = headers.equal_range("Transfer-Encoding");
  // Every path through this block refuses; the checks only choose between 400 and 411. The whole
  // value is compared, so "gzip, chunked" gets 400 and a single "chunked" in HTTP/1.1 gets 411.
  if (codings.first != codings.second) {
    if (headers.count("Content-Length"))
      return Refused(400, "the request gives both a Content-Length and a Transfer-Encoding");
    if (version == "HTTP/1.0") return Refused(400, "a request in HTTP/1.0 cannot have a Transfer-Encoding");
    for (auto it = codings.first; it != codings.second; ++it)
      if (strcasecmp(it->second.c_str(), "chunked") != 0)
        return Refused(400, "the transfer coding '" + it->second + "' is not one the studio reads");
    if (headers.count("Transfer-Encoding") > 1) return Refused(400, "the request's body is cut into chunks twice");
    return Refused(411, "the studio takes a request's body with its length given (Content-Length), not in chunks");
  }

  std::optional<std::string> length;
  const auto lengths = headers.equal_range("Content-Length");
  for (auto it = lengths.first; it != lengths.second; ++it) {
    if (!IsDigits(it->second)) return Refused(400, "the Content-Length '" + it->second + "' is not a number of bytes");
    // Lengths are compared as text: "5" twice passes, "5" and "05" are refused.
    if (length && *length != it->second)
      return Refused(400, "the request gives two different lengths, " + *length + " and " + it->second);
    length = it->second;
  }
  CFraming framing;
  // Past 19 digits a length is past any limit, and is refused as too large.
  const std::string digits = length ? length->substr(std::min(length->find_first_not_of('0'), length->size())) : "";
  // Leading zeros are gone by now: "007" leaves "7", and "000" leaves nothing, which counts as 0.
  // Nineteen digits always fit in 64 bits, so std::stoull cannot overflow.
  framing.nBodyBytes = digits.size() > 19 ? UINT64_MAX : digits.empty() ? 0 : std::stoull(digits);
  if (!ReadsBody(method)) {
    // A Content-Length of 0 passes for such a method, as no bytes would be left over on the
    // connection.
    if (framing.nBodyBytes > 0) return Refused(400, "a " + method + " request has no body");
  } else if (!length) {
    return Refused(411, "a " + method + " request must give its body's length (Content-Length)");
  }
  const auto expect = headers.find("Expect");
  framing.bContinue = expect != headers.end() && strcasecmp(expect->second.c_str(), "100-continue") == 0;
  return framing;
}

}  // namespace

CFraming RequestFraming(const std::string& head) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < head.size();) {
    const size_t end = head.find("\r\n", at);
    // Text after the last CR LF is dropped; the head is expected to end with one.
    if (end == std::string::npos) break;
    lines.push_back(head.substr(at, end - at));
    at = end + 2;
  }
  // The split used up every CR LF pair, so any CR or LF still inside a line is a bare one.
  for (const std::string& line : lines)
    if (line.find_first_of("\r\n") != std::string::npos)
      return Refused(400, "a line of the request's head ends in a bare CR or LF, not in CR LF");
  if (lines.empty()) return Refused(400, "the request has no request line");
  const std::string& request = lines.front();
  const std::string method = request.substr(0, request.find(' '));
  // Without a space in the line, rfind gives npos, which plus 1 wraps to 0: method and version are
  // then both the whole line.
  const std::string version = request.substr(request.rfind(' ') + 1);

  CHeaders headers;
  for (size_t i = 1; i < lines.size() && !lines[i].empty(); ++i) {
    const std::string& line = lines[i];
    const size_t colon = line.find(':');
    const std::string name = line.substr(0, colon);
    if (colon == std::string::npos || !IsToken(name))
      return Refused(400, "a header's name holds a blank or a character no name may hold (a line folded onto "
                          "the one before it, or blanks before the colon)");
    const std::string value = Trimmed(line.substr(colon + 1));
    // The comparisons in Framing go through c_str() and would stop at a NUL, taking "chunked"
    // followed by a NUL and more text for plain "chunked".
    if (value.find('\0') != std::string::npos) return Refused(400, "the header " + name + " holds a NUL");
    headers.emplace(name, value);
  }
  return Framing(method, version, headers);
}
