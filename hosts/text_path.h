#ifndef PATHTEST_HOSTS_TEXT_PATH_H
#define PATHTEST_HOSTS_TEXT_PATH_H

// Text outlines as a host path: what a host program hands a command when the
// user has selected a piece of text.

#include <mutex>
#include <string>
#include <vector>

#include "plugin/host.h"

// Pango, fontconfig and cairo's font caches beneath them are not safe to
// use from several threads at once: two threads laying out text together
// deadlock inside cairo's font lock or crash in the font rasteriser. So
// every use of them in the process, laying out, measuring and listing
// fonts, holds this one lock; TextPath takes it itself.
class CTextLayoutLock {
public:
  CTextLayoutLock();

private:
  std::lock_guard<std::mutex> m_Guard;
};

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
