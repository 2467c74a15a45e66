#ifndef PATHTEST_BASE_TEXT_H
#define PATHTEST_BASE_TEXT_H

// A copy of text in a new character array that the caller frees with
// delete[]; null for null.
char* strnewdup(const char* text);
// True when path names an existing regular file (symbolic links followed).
bool FileIsPresent(const char* path);

#endif
