#ifndef PATHTEST_STUDIO_HTTP_REQUEST_FRAMING_H
#define PATHTEST_STUDIO_HTTP_REQUEST_FRAMING_H

// Where a request ends, read from its head as RFC 9112 says. The studio's
// connections read each request by this alone and hand httplib only its
// bytes, so no request can be taken for another whatever httplib makes of
// it. A head is refused, and its connection closed after the answer, when
//
// - a line ends in a bare CR or LF, a header's name is no token (blanks
//   before the colon, a line folded onto the last one), a value holds a NUL,
//   or the Host is missing or given more than once (400);
// - it gives a Transfer-Encoding at all with a Content-Length, in HTTP/1.0,
//   or with any coding but chunked (400);
// - it gives two different Content-Lengths, or one that is not a number
//   (400);
// - it sends its body in chunks, or gives no length for a method whose
//   body httplib would otherwise read until the connection ends (411): the
//   studio takes a body only with its length, so that a request has arrived
//   whole before any worker of the studio takes it up;
// - it gives a body to a method whose body httplib never reads (400).
//
// The same Content-Length given twice counts once.

#include <cstdint>
#include <string>

struct CFraming {
  int nRefusal = 0;  // 0, or the status with which the request is refused
  std::string sReason;
  std::uint64_t nBodyBytes = 0;
  bool bContinue = false;  // the client waits for a 100 (Continue) before it sends the body
};

// head: the request line and the headers, up to and with the empty line
// that ends them.
CFraming RequestFraming(const std::string& head);

#endif
