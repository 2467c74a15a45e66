#ifndef PATHTEST_TOOLS_FILE_OUTPUT_H
#define PATHTEST_TOOLS_FILE_OUTPUT_H

// Writing a file whole or not at all.

#include <string>

// Replaces the file at path with bytes. The bytes go to a new file beside it
// that is renamed over the target only once it is complete, so on failure
// the old file is as it was and no new file is left behind. A target that
// exists and is not a regular file (/dev/null, a terminal, a pipe) is
// written in place, as it has no old content to keep. A symbolic link is
// followed: the file it names is replaced. False with the system's reason
// ("Permission denied") in reason.
bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string& reason);

#endif
