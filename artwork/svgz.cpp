/*
 * Recognises gzip data by its first two bytes and inflates it with zlib in 64 KiB pieces, checking
 * the output's size after each piece. Built without zlib, inflating fails with a message instead.
 */
#include "artwork/svgz.h"

#ifndef PATHTEST_WITHOUT_ZLIB
#include <zlib.h>
#endif

#include <algorithm>

// The casts matter where char is signed: 0x8b would otherwise be negative and match nothing.
bool IsGzip(const std::string& bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f && static_cast<unsigned char>(bytes[1]) == 0x8b;
}

#ifdef PATHTEST_WITHOUT_ZLIB
bool Inflated(const std::string&, std::size_t, std::string&, std::string& error) {
  error = "compressed documents (.svgz) are not read here: give the document uncompressed";
  return false;
}
#else
bool Inflated(const std::string& gzip, std::size_t maxBytes, std::string& text, std::string& error) {
  // The smaller limit wins: 1,000 compressed bytes may give at most 100,000, even if maxBytes is
  // larger.
  const std::size_t bound = std::min(maxBytes, gzip.size() * nMaxInflationRatio);
  z_stream stream{};
  // 16 + the largest window: gzip's header and trailer, checked.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
    error = "the compressed document could not be inflated: zlib did not start";
    return false;
  }
  text.clear();
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzip.data()));
  stream.avail_in = uInt(gzip.size());
  char chunk[64 * 1024];
  int status = Z_OK;
  while (status == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    status = inflate(&stream, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) break;
    text.append(chunk, sizeof chunk - stream.avail_out);
    // Tested per piece, so text passes the bound by at most one chunk before the refusal.
    if (text.size() > bound) {
      inflateEnd(&stream);
      error = "the compressed document inflates to more than " +
              (bound == maxBytes ? std::to_string(maxBytes / (1024 * 1024)) + " MiB, the most the reader takes"
                                 : std::to_string(nMaxInflationRatio) +
                                       " times its compressed size, the most the reader lets it grow");
      return false;
    }
    // Input used up with room left in the chunk means the stream was cut short. A full chunk may
    // leave output pending, so the loop goes round again.
    if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) break;
  }
  const bool bEnd = status == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  if (!bEnd) {
    error = status == Z_STREAM_END ? "the compressed document has bytes after its end"
                                   : "the compressed document is cut short or is no gzip";
    return false;
  }
  return true;
}
#endif
