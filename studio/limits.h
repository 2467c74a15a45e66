#ifndef PATHTEST_STUDIO_LIMITS_H
#define PATHTEST_STUDIO_LIMITS_H

// What one request may ask of the studio. Together they bound a render's
// time and memory before it starts: the text bounds the outlines, the
// parameter string the command's work, the page the picture, and the
// subdivision the pieces the outlines are cut into; the cairo host bounds
// a stroke's width by the page. Should a render run long all the same, it
// is abandoned after dRenderSeconds.

#include <cstddef>

#include "picture/page_limits.h"  // the page, as the preview bounds it

// A request may carry an SVG file in place of the text: the file has room of
// its own, the rest of the request the room it always had.
constexpr std::size_t nMaxArtworkRequestBytes = 512 * 1024;
constexpr std::size_t nMaxBodyBytes = 16 * 1024 + nMaxArtworkRequestBytes;
constexpr std::size_t nMaxTextBytes = 400;
constexpr std::size_t nMaxParameterBytes = 2048;
// The subdivided outlines may have at most this many pieces.
constexpr double dMaxPieces = 200000;
// The pictures the studio keeps to answer a request it has had again
// (studio/http/reply_cache.h): at most this many, and this many bytes of
// requests and pictures in all.
constexpr std::size_t nCachedPictures = 256;
constexpr std::size_t nCachedBytes = 32 * 1024 * 1024;
// The warnings an answer names, the most and the bytes of them in all
// (studio/render_reply.h): its header, encoded at most three bytes a
// byte, stays under 8 KB, and the rest are counted.
constexpr std::size_t nMaxWarnings = 10;
constexpr std::size_t nMaxWarningBytes = 2000;
// Requests one connection may carry before the server closes it.
constexpr std::size_t nKeepAliveRequests = 1000;
constexpr double dRenderSeconds = 5;

#endif
