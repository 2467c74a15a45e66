/*
 * Writes a string to a path in one of two ways: a new or regular target goes through a temporary
 * file and a rename, anything else is opened and written directly. A system error stays in errno
 * until Fail turns it into text, so errno is kept aside around the cleanup calls. WriteTrace joins
 * its lines and takes the same route, except that "-" goes to stdout.
 */
#include "picture/file_output.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// write may take fewer bytes than it is offered, so the loop goes on from done, and a call
// interrupted by a signal is tried again. Empty bytes succeed without a write.
bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// Reads errno, so nothing that could change it may run between the failing call and this one.
bool Fail(std::string& reason) {
  reason = std::strerror(errno);
  return false;
}

// The permissions a newly made file gets: what the umask leaves of rw-rw-rw-.
mode_t NewFileMode() {
  // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string& reason) {
  std::string target = path;
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    // Renaming over the link itself would replace the link, so the rename needs the resolved name.
    // A link to a missing file fails here.
    if (!realpath(path.c_str(), resolved)) return Fail(reason);
    target = resolved;
  }
  const bool bExists = stat(target.c_str(), &st) == 0;
  if (bExists && !S_ISREG(st.st_mode)) {
    const int fd = open(target.c_str(), O_WRONLY);
    if (fd < 0) return Fail(reason);
    const bool bWritten = WriteAll(fd, bytes);
    const int nError = errno;
    if (close(fd) != 0 || !bWritten) {
      if (!bWritten) errno = nError;
      return Fail(reason);
    }
    return true;
  }

  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  // The temporary file shares the target's folder because rename cannot cross file systems:
  // "out/a.svg" gives "out/.a.svg.XXXXXX", whose X's mkstemp fills in.
  std::string temp = dir + "." + name + ".XXXXXX";
  const int fd = mkstemp(&temp[0]);
  if (fd < 0) return Fail(reason);
  // mkstemp opens the file to its owner alone, so the old file's mode or a new file's is set here.
  // The bytes are synced before the rename gives them the target's name.
  const bool bDone = fchmod(fd, bExists ? st.st_mode & 07777 : NewFileMode()) == 0 && WriteAll(fd, bytes) &&
                     fsync(fd) == 0;
  const int nError = errno;
  if (close(fd) != 0 || !bDone || rename(temp.c_str(), target.c_str()) != 0) {
    if (!bDone) errno = nError;
    // unlink may change errno, and the reason reported must be that of the step that failed.
    const int nReason = errno;
    unlink(temp.c_str());
    errno = nReason;
    return Fail(reason);
  }
  return true;
}

bool WriteTrace(const std::string& path, const std::vector<std::string>& lines, std::string& error) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  if (path == "-") {
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) return true;
    error = "cannot write the trace to standard output";
    return false;
  }
  if (WriteWholeFile(path, text, error)) return true;
  error = "cannot write the trace '" + path + "': " + error;
  return false;
}
