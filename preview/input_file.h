#ifndef PATHTEST_PREVIEW_INPUT_FILE_H
#define PATHTEST_PREVIEW_INPUT_FILE_H

// What the preview reads besides its options: the SVG file it is given.

#include <cstddef>
#include <string>

// The bytes of a file, or of standard input for "-", up to limit; false with
// the reason in error, also when there are more.
bool ReadInput(const std::string& path, std::size_t limit, std::string& bytes, std::string& error);

#endif
