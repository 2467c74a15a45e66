#ifndef PATHTEST_STUDIO_HTTP_REPLY_CACHE_H
#define PATHTEST_STUDIO_HTTP_REPLY_CACHE_H

// What the studio keeps so that a picture asked for again is not drawn
// again: the page asks for the same thumbnails of the effects whenever the
// text, the font and the colours come back to ones it has drawn, and a
// slider moved back and forth asks for pictures it has had.
//
// The pictures drawn last, by the request's body exactly as it came; the
// ones used longest ago go first. Safe to use on several threads at once.

#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "studio/render_reply.h"

class CReplyCache {
public:
  // At most nMaxPictures pictures and nMaxBytes of requests and pictures
  // together; a picture larger than nMaxBytes / 16 is not kept.
  CReplyCache(std::size_t nMaxPictures, std::size_t nMaxBytes);

  // The picture drawn for this request, if it is kept.
  std::optional<CReply> Find(const std::string& request);
  // Keeps a picture (a reply with status 200) drawn for this request.
  void Keep(const std::string& request, const CReply& reply);

  // Lets every picture go.
  void Clear();

  std::size_t Pictures() const;
  std::size_t Bytes() const;

private:
  struct CEntry {
    std::string request;
    CReply reply;
  };
  static std::size_t Size(const CEntry& entry);

  const std::size_t m_nMaxPictures, m_nMaxBytes;
  mutable std::mutex m_Mutex;
  std::list<CEntry> m_Entries;  // the latest used first
  // Keyed by the entry's own request, which a list's node keeps in place:
  // a request is held once, however large.
  std::unordered_map<std::string_view, std::list<CEntry>::iterator> m_ByRequest;
  std::size_t m_nBytes = 0;
};

// A strong entity tag for a file's content, quoted as HTTP writes it.
std::string EntityTag(const std::string& content);

// Whether an If-None-Match header names the tag (or is "*").
bool NamesTag(const std::string& ifNoneMatch, const std::string& tag);

#endif
