#ifndef PATHTEST_HOSTS_TEXT_PATH_H
#define PATHTEST_HOSTS_TEXT_PATH_H

// Text outlines as a host path: what a host program hands a command when the
// user has selected a piece of text.

#include <string>
#include <vector>

#include "plugin/host.h"

// The outlines of UTF-8 text set in a Pango font description ("Sans Bold
// 72"), as elements in a user space where y grows upward, the text's layout
// box hanging from (x, y). Glyphs are taken unhinted, so the outlines are
// the same on every surface. Text of any length is laid out whole; each
// newline starts a new line below the last. Where unknownGlyphs is given it
// is set, from the same layout, to how many characters of the text have no
// glyph in the font or in any installed font that could stand in for it:
// each is drawn as a box.
std::vector<HOSTPATH> TextPath(const std::string& text, const std::string& font, double x, double y,
                               int* unknownGlyphs = nullptr);

#endif
