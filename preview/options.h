#ifndef PATHTEST_PREVIEW_OPTIONS_H
#define PATHTEST_PREVIEW_OPTIONS_H

// The command line of pathtest-preview: one table of options, each with its
// default, from which both the parsing and the help text come.

#include <string>
#include <vector>

#include "hosts/background.h"
#include "hosts/subdivide.h"
#include "hosts/text_path.h"
#include "picture/defaults.h"

// What a picture of the preview gets when the command line does not say.
constexpr const char* szDefaultOutput = "preview.png";
constexpr const char* szGalleryOutput = "gallery.png";
constexpr const char* szGalleryFont = "Sans Bold 40";
// The output that asks for no picture at all.
constexpr const char* szNoOutput = "/dev/null";

struct CPreviewOptions {
  std::string parameters;  // the one positional argument
  std::string plugin;      // empty: the plug-in built or installed beside the program
  std::string text = "Envelope";
  bool bText = false;      // --text was given
  std::string svgIn;       // empty: the text's outlines; "-": standard input
  bool bKeepAspect = false;  // with svgIn: the box's height from the artwork's aspect
  bool bInPlace = false;     // with svgIn: the box is the artwork's bounds, the SVG in its user space
  std::string font;        // empty: szDefaultFont, or szGalleryFont with the gallery
  bool bAt = false;        // false: dPageMargin in from the page's top-left corner
  double atX = 0, atY = 0;
  std::string output;      // empty: szDefaultOutput, or szGalleryOutput with the gallery
  bool bNoOutput = false;  // draw, but write no picture (the trace only)
  bool bPage = false;      // the page size was given; else the page fits the drawing
  double pageWidth = dDefaultPageWidth, pageHeight = dDefaultPageHeight;  // when the drawing has no size
  double scale = 1;        // PNG pixels per unit
  const char* szScaleOption = nullptr;  // "--scale" or "--dpi", as given
  ETextAlign align = ETextAlign::left;
  bool bAlign = false;     // --align was given
  bool bMergeOutlines = false;  // the union of the text's contours, not each on its own
  CBackground background;
  std::string trace;       // empty: none; "-": standard output
  // How the path is split before the command bends it, and the option that
  // said so (null: nobody did; one of --subdivide, --flatness and
  // --no-subdivide may).
  CSubdivision subdivision{ESubdivision::adaptive, dDefaultFlatness};
  const char* szSubdivisionOption = nullptr;
  bool bGallery = false;
  bool bListEffects = false;
  bool bListFonts = false;
  bool bHelp = false;
  bool bVersion = false;
};

// Reads argv into options and fills in the defaults; false with a one-line
// reason in error.
bool ParseOptions(int argc, char** argv, CPreviewOptions& options, std::string& error);

std::string UsageLine();
std::string HelpText();

// Every option as --help tells it: its names with its value ("-o, --output
// FILE") and what it does, with its default; for the manual page too.
struct COptionText {
  std::string sNames;
  std::string sHelp;
};
std::vector<COptionText> OptionTexts();

// The exit statuses in one paragraph.
std::string ExitStatusText();

// The effects, one a line: the name, its parameters with their defaults and
// what it does.
std::string EffectListText();

#endif
