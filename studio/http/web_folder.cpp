/*
 * Turns a request's path into the bytes and media type of a file under one folder. Open resolves
 * the folder and keeps the result as the root, so it must run before Find. Find first judges the
 * path as text, then resolves it on disk and compares the result with that root, and reads the
 * file anew on every call.
 */
#include "studio/http/web_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "picture/plugin_loader.h"

namespace {

// realpath fails on a path that doesn't exist, so an empty result also tells the callers that
// nothing is there.
std::string Resolved(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// The match is by exact case, so "/a.PNG" has no type and Find refuses it.
const char* ContentTypeOf(const std::string& path) {
  static const struct {
    const char* szExtension;
    const char* szType;
  } aTypes[] = {
      {".html", "text/html; charset=utf-8"}, {".css", "text/css; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"}, {".svg", "image/svg+xml"},
      {".png", "image/png"}, {".ico", "image/x-icon"},
  };
  for (const auto& type : aTypes) {
    const std::string extension = type.szExtension;
    if (path.size() > extension.size() && path.compare(path.size() - extension.size(), extension.size(), extension) == 0)
      return type.szType;
  }
  return nullptr;
}

// Every part between slashes is a plain name: no "." or "..", no
// backslash, no NUL and no hidden file.
bool IsPlainPath(const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  if (path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) return false;
  size_t start = 1;
  while (start <= path.size()) {
    // The last part ends at the path's end. "/a/b.js" gives the parts 1 to 2 and 3 to 7, then
    // start is 8 and the loop ends; "/a/" leaves an empty part at 3 and is refused.
    const size_t end = std::min(path.find('/', start), path.size());
    if (end == start || path[start] == '.') return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

bool CWebFolder::Open(const std::string& dir) {
  m_sRoot = Resolved(dir);
  struct stat st;
  return !m_sRoot.empty() && stat(m_sRoot.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CWebFolder::Find(const std::string& requestPath, std::string& content, std::string& contentType) const {
  const std::string path = requestPath == "/" ? "/index.html" : requestPath;
  if (m_sRoot.empty() || !IsPlainPath(path)) return false;
  const char* type = ContentTypeOf(path);
  if (!type) return false;
  // A link inside the folder may point anywhere; what it resolves to counts.
  const std::string file = Resolved(m_sRoot + path);
  struct stat st;
  // The slash after the root matters: with the root /srv/web, a link to /srv/web2/a.css would pass
  // without it. A file that did not resolve is empty and fails here too.
  if (file.compare(0, m_sRoot.size() + 1, m_sRoot + "/") != 0 || stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return false;
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // An empty file sets the failure bit on bytes, not on in, so it is still found, with empty
  // content.
  if (!in) return false;
  content = bytes.str();
  contentType = type;
  return true;
}

std::string DefaultWebFolder() {
  const std::string dir = ProgramDirectory();
  const std::string beside = dir + "/studio-web";
  struct stat st;
  if (stat(beside.c_str(), &st) == 0) return beside;
  return dir + "/" PATHTEST_INSTALLED_WEB_DIR;
}
