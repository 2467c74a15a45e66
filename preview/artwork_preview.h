#ifndef PATHTEST_PREVIEW_ARTWORK_PREVIEW_H
#define PATHTEST_PREVIEW_ARTWORK_PREVIEW_H

// pathtest-preview --svg-in: the artwork of an SVG file bent in one run of
// the command and written back as a picture.

#include <string>

#include "pathtest/host.h"
#include "preview/options.h"

// Reads options.svgIn, runs the command on its shapes and writes
// options.output; messages go to standard error under the program's name.
// Returns the exit status.
int PreviewArtwork(const CPreviewOptions& options, PLUGINENTRY entry, const std::string& program);

// The bytes of a file, or of standard input for "-", up to limit; false with
// the reason in error, also when there are more.
bool ReadInput(const std::string& path, std::size_t limit, std::string& bytes, std::string& error);

#endif
