#ifndef PATHTEST_HOSTS_TEXT_PATH_H
#define PATHTEST_HOSTS_TEXT_PATH_H

// Text outlines as a host path: what a host program hands a command when the
// user has selected a piece of text.

#include <pango/pangocairo.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "pathtest/host.h"

// Pango, fontconfig and cairo's font caches beneath them are not safe to
// use from several threads at once: two threads laying out text together
// deadlock inside cairo's font lock or crash in the font rasteriser. So
// every use of them in the process, laying out, measuring and listing
// fonts, holds this one lock; TextPath takes it itself. Under it every
// thread has the same default font map, so that each font is loaded once.
class CTextLayoutLock {
public:
  CTextLayoutLock();

private:
  std::lock_guard<std::mutex> m_Guard;
};

// A Pango layout as TextPath sets one up, on an unbounded recording
// surface (a bounded one would let cairo drop the glyphs that fall outside
// it): glyphs unhinted and placed where their advances put them, not on
// whole units. It holds the layout lock for its life.
class CTextLayout {
public:
  CTextLayout();
  ~CTextLayout();
  CTextLayout(const CTextLayout&) = delete;
  CTextLayout& operator=(const CTextLayout&) = delete;

  PangoLayout* Layout() const { return m_pLayout; }
  cairo_t* Context() const { return m_pContext; }
  // The context's current path as host elements, each point of device
  // space (y down) put where Place says; the path is then cleared.
  std::vector<HOSTPATH> TakePath(const std::function<void(double& x, double& y)>& Place);

private:
  const CTextLayoutLock m_Lock;
  cairo_surface_t* m_pSurface;
  cairo_t* m_pContext;
  PangoLayout* m_pLayout;
};

// How the lines of a text of several lines stand to one another.
enum class ETextAlign { left, center, right };

// The outlines of UTF-8 text set in a Pango font description ("Sans Bold
// 72"), as elements in a user space where y grows upward, the text's layout
// box hanging from (x, y). Glyphs are taken unhinted and placed where their
// advances put them, not on whole units, so the outlines are the same on
// every surface and keep their shapes and spacing at the smallest sizes.
// Text of any length is laid out whole; each newline starts a new line below
// the last, aligned within the widest line. Where unknownGlyphs is given it
// is set, from the same layout, to how many characters of the text have no
// glyph in the font or in any installed font that could stand in for it:
// each is drawn as a box.
std::vector<HOSTPATH> TextPath(const std::string& text, const std::string& font, double x, double y,
                               ETextAlign align = ETextAlign::left, int* unknownGlyphs = nullptr);

#endif
