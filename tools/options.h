#ifndef PATHTEST_TOOLS_OPTIONS_H
#define PATHTEST_TOOLS_OPTIONS_H

// The command line of pathtest-preview.

#include <string>

struct CBackground {
  bool bPaint = true;  // false: transparent
  double red = 1, green = 1, blue = 1;
};

// "none", "white", "black", "#rrggbb" or "R,G,B" with channels from 0 to 1;
// false for anything else.
bool ReadBackground(const std::string& text, CBackground& background);

struct CPreviewOptions {
  std::string parameters;  // the one positional argument
  std::string plugin;      // empty: the plug-in built or installed beside the program
  std::string text = "Envelope";
  std::string font;        // empty: szDefaultFont, or the gallery's font
  bool bAt = false;        // false: the page's top-left margin
  double atX = 0, atY = 0;
  std::string output;      // empty: preview.png, or gallery.png with --gallery
  double pageWidth = 400, pageHeight = 240;
  CBackground background;
  std::string trace;       // empty: none; "-": standard output
  double subdivide = 0;    // 0: the source path as it is
  bool bGallery = false;
  bool bHelp = false;
  bool bVersion = false;
};

// The font of a single picture when none is given.
constexpr const char* szDefaultFont = "Sans Bold 72";

// The margin of the default current point from the page's top-left corner.
constexpr double dPageMargin = 20;

// Reads argv into options; false with a one-line reason in error.
bool ParseOptions(int argc, char** argv, CPreviewOptions& options, std::string& error);

std::string UsageLine();
std::string HelpText();

#endif
