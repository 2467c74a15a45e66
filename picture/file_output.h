#ifndef PATHTEST_PICTURE_FILE_OUTPUT_H
#define PATHTEST_PICTURE_FILE_OUTPUT_H

// Writing a file whole or not at all.

#include <string>
#include <vector>

// Replaces the file at path with bytes. The bytes go to a new file beside it
// that is renamed over the target only once it is complete, so on failure
// the old file is as it was and no new file is left behind. A target that
// exists and is not a regular file (/dev/null, a terminal, a pipe) is
// written in place, as it has no old content to keep. A symbolic link is
// followed: the file it names is replaced. False with the system's reason
// ("Permission denied") in reason.
bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string& reason);

// The lines of a trace, each ended by a newline, written whole to the file
// or to standard output for "-"; false with the reason in error.
bool WriteTrace(const std::string& path, const std::vector<std::string>& lines, std::string& error);

#endif
