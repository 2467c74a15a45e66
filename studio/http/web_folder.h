#ifndef PATHTEST_STUDIO_HTTP_WEB_FOLDER_H
#define PATHTEST_STUDIO_HTTP_WEB_FOLDER_H

// The page's own files, and nothing else: a request names a file by its
// path under the folder, and no path leads out of it, whether by "..", by
// a symbolic link or by anything but a regular file of a known kind.

#include <string>

class CWebFolder {
public:
  // False when the folder does not exist.
  bool Open(const std::string& dir);
  const std::string& Dir() const { return m_sRoot; }

  // The file for a request's decoded path ("/" is "/index.html"); false
  // when the path names no file of the page.
  bool Find(const std::string& requestPath, std::string& content, std::string& contentType) const;

private:
  std::string m_sRoot;  // resolved, without a trailing '/'
};

// The folder next to the executable, or else the installed data directory.
std::string DefaultWebFolder();

#endif
