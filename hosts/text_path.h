#ifndef PATHTEST_HOSTS_TEXT_PATH_H
#define PATHTEST_HOSTS_TEXT_PATH_H

// Text outlines as a host path: what a host program hands a command when the
// user has selected a piece of text.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "pathtest/host.h"

// Pango's and cairo's own names, so that what includes this header for the
// text's alignment alone (the module, built without them) needs neither.
typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoLayout PangoLayout;
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

// Pango, fontconfig and cairo's font caches beneath them are not safe to
// use from several threads at once: two threads laying out text together
// deadlock inside cairo's font lock or crash in the font rasteriser. So
// every use of them in the process, laying out, measuring and listing
// fonts, holds this one lock; TextPath takes it itself. Under it every
// thread lays out in the same font map, so that each font is loaded once
// (Pango's default is a map a thread, each loading every font again).
class CTextLayoutLock {
public:
  CTextLayoutLock();

  // The process's one font map, made when first asked for after a release.
  PangoFontMap* FontMap();

private:
  std::lock_guard<std::mutex> m_Guard;
};

// Lets go of every font the layouts have loaded and of cairo's caches of
// their glyphs, which otherwise only grow with the fonts and sizes asked for:
// for a server that has been idle. The next layout loads what it needs again.
// Only while no thread holds a cairo object that draws text.
void ReleaseTextCaches();

// A layout as TextPath sets its own up: glyphs unhinted and at unrounded
// positions, on an unbounded recording surface (a bounded one would let
// cairo drop the glyphs that fall outside it, and long or multi-line text
// reaches far), in the process's font map. Made and used under the lock;
// owns what it makes.
class CTextLayout {
public:
  explicit CTextLayout(CTextLayoutLock& lock);
  ~CTextLayout();
  CTextLayout(const CTextLayout&) = delete;
  CTextLayout& operator=(const CTextLayout&) = delete;

  cairo_t* Cairo() const { return m_pCairo; }
  PangoLayout* Layout() const { return m_pLayout; }
  // The cairo context's current path as host elements, each point of
  // device space (y down) put where Place says; the path is then cleared.
  std::vector<HOSTPATH> TakePath(const std::function<void(double& x, double& y)>& Place);

private:
  static PangoLayout* NewLayout(CTextLayoutLock& lock, cairo_t* cr);

  cairo_surface_t* m_pSurface;
  cairo_t* m_pCairo;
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

// What TextPath's layout set, so that another layout of the same text (the
// static studio's) can be held to it glyph for glyph. Lengths are in Pango
// units, 1/1024 of a user unit; y grows downward from the layout's top.
struct CTextGlyph {
  unsigned id;  // in the face's own numbering
  int advance, xOffset, yOffset;
  int cluster;  // the byte of the text it stands for
};
struct CTextRun {
  std::string file;  // the face's font file
  int faceIndex;     // within that file
  int level;         // the bidi embedding level: odd is right to left
  std::vector<CTextGlyph> glyphs;  // in visual order
};
struct CTextLine {
  int x, baseline;  // where the line starts and its baseline
  std::vector<CTextRun> runs;  // in visual order
};
std::vector<CTextLine> TextGlyphs(const std::string& text, const std::string& font,
                                  ETextAlign align = ETextAlign::left);

#endif
