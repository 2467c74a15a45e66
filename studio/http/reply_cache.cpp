/*
 * Keeps replies in a list ordered by last use, with a map from each request's text to its list
 * node. A hit moves its node to the front, and a new entry pushes out nodes from the back until it
 * fits. List, map and byte count are guarded by one mutex and must agree whenever it is released.
 * The free functions at the end make a content's tag and look for it in a header.
 */
#include "studio/http/reply_cache.h"

#include <cstdint>
#include <cstdio>

CReplyCache::CReplyCache(std::size_t nMaxPictures, std::size_t nMaxBytes)
    : m_nMaxPictures(nMaxPictures), m_nMaxBytes(nMaxBytes) {}

std::size_t CReplyCache::Size(const CEntry& entry) {
  return entry.request.size() + entry.reply.sBody.size() + entry.reply.sContentType.size() +
         entry.reply.sWarning.size();
}

std::optional<CReply> CReplyCache::Find(const std::string& request) {
  const std::lock_guard<std::mutex> lock(m_Mutex);
  const auto found = m_ByRequest.find(request);
  if (found == m_ByRequest.end()) return std::nullopt;
  // Splicing relinks the node without moving it, so the map's iterator and key stay valid.
  m_Entries.splice(m_Entries.begin(), m_Entries, found->second);
  return found->second->reply;
}

void CReplyCache::Keep(const std::string& request, const CReply& reply) {
  CEntry entry{request, reply};
  const std::size_t size = Size(entry);
  // With nMaxBytes 1600, an entry of 101 bytes is turned away. Whatever passes fits an empty
  // cache, so the loop below may end there.
  if (reply.nStatus != 200 || m_nMaxPictures == 0 || size > m_nMaxBytes / 16) return;
  const std::lock_guard<std::mutex> lock(m_Mutex);
  // Two threads can both miss and draw the same request; a second node would have no map entry of
  // its own.
  if (m_ByRequest.count(request)) return;
  while (!m_Entries.empty() && (m_Entries.size() >= m_nMaxPictures || m_nBytes + size > m_nMaxBytes)) {
    m_nBytes -= Size(m_Entries.back());
    // The key is a view into the node's string, so it goes before the node.
    m_ByRequest.erase(m_Entries.back().request);
    m_Entries.pop_back();
  }
  m_Entries.push_front(std::move(entry));
  // The view must come from the stored node, since entry has been moved from.
  m_ByRequest.emplace(m_Entries.front().request, m_Entries.begin());
  m_nBytes += size;
}

void CReplyCache::Clear() {
  const std::lock_guard<std::mutex> lock(m_Mutex);
  m_ByRequest.clear();
  m_Entries.clear();
  m_nBytes = 0;
}

std::size_t CReplyCache::Pictures() const {
  const std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Entries.size();
}

std::size_t CReplyCache::Bytes() const {
  const std::lock_guard<std::mutex> lock(m_Mutex);
  return m_nBytes;
}

std::string EntityTag(const std::string& content) {
  // FNV-1a over the bytes, and their number: a tag changes with the file.
  uint64_t hash = 0xcbf29ce484222325u;
  for (const unsigned char c : content) hash = (hash ^ c) * 0x100000001b3u;
  char tag[48];
  // Empty content gives "0-cbf29ce484222325", quotes included.
  std::snprintf(tag, sizeof tag, "\"%zx-%016llx\"", content.size(), static_cast<unsigned long long>(hash));
  return tag;
}

bool NamesTag(const std::string& ifNoneMatch, const std::string& tag) {
  size_t start = 0;
  while (start < ifNoneMatch.size()) {
    size_t end = ifNoneMatch.find(',', start);
    if (end == std::string::npos) end = ifNoneMatch.size();
    std::string item = ifNoneMatch.substr(start, end - start);
    const size_t first = item.find_first_not_of(" \t");
    const size_t last = item.find_last_not_of(" \t");
    item = first == std::string::npos ? "" : item.substr(first, last - first + 1);
    // A weak tag names the same content for If-None-Match.
    if (item.rfind("W/", 0) == 0) item = item.substr(2);
    if (item == "*" || item == tag) return true;
    start = end + 1;
  }
  return false;
}
