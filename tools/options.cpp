/*
 * Reads the command line into CPreviewOptions and holds the usage and help texts. ParseOptions()
 * walks the arguments once, from left to right, and hands numbers, pairs and colours to small
 * readers that accept a text only when the whole of it fits. Checks and defaults that depend on
 * several options wait until the walk is over. On failure error has the reason, while the options
 * read so far stay changed.
 */
#include "tools/options.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// A whole argument as a finite number.
bool Number(const std::string& text, double& value) {
  // On an empty text strtod converts nothing and leaves end at the terminating null, which would
  // pass as 0 below.
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // end must have reached the terminating null, so "12pt" fails at the p. isfinite turns away
  // "inf", "nan" and overflowing numbers such as 1e999, which strtod accepts.
  return *end == '\0' && std::isfinite(value);
}

// "A<sep>B" as two finite numbers.
bool Pair(const std::string& text, char sep, double& a, double& b) {
  // Splits at the first sep, so with a comma "1,2,3" gives "1" and "2,3", and Number refuses the
  // second. By then a is already set.
  const size_t at = text.find(sep);
  return at != std::string::npos && Number(text.substr(0, at), a) && Number(text.substr(at + 1), b);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ReadBackground(const std::string& text, CBackground& background) {
  // Starts from painted white, so a second --background drops what the first one set, such as the
  // transparency of none. A text that is refused may leave some channels changed.
  background = CBackground();
  if (text == "none") {
    background.bPaint = false;
    return true;
  }
  if (text == "white") return true;
  if (text == "black") {
    background.red = background.green = background.blue = 0;
    return true;
  }
  double* channels[3] = {&background.red, &background.green, &background.blue};
  if (text.size() == 7 && text[0] == '#') {
    // "#ff8000" gives red 15 * 16 + 15 = 255, so 1; green 8 * 16 + 0 = 128, so about 0.502; and
    // blue 0.
    for (int i = 0; i < 3; ++i) {
      const int hi = HexDigit(text[size_t(1 + 2 * i)]), lo = HexDigit(text[size_t(2 + 2 * i)]);
      if (hi < 0 || lo < 0) return false;
      *channels[i] = (hi * 16 + lo) / 255.0;
    }
    return true;
  }
  size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    // The last channel takes all the text that is left, so a fourth value, as in "1,0,0,1", leaves
    // "0,1" and is refused by Number.
    const size_t end = i < 2 ? text.find(',', start) : text.size();
    if (end == std::string::npos || !Number(text.substr(start, end - start), *channels[i]) ||
        *channels[i] < 0 || *channels[i] > 1)
      return false;
    start = end + 1;
  }
  return true;
}

std::string UsageLine() {
  return "usage: pathtest-preview [options] PARAMETERS   or   pathtest-preview --gallery [options]";
}

std::string HelpText() {
  return UsageLine() + "\n"
         "\n"
         "Runs the plug-in command \"pathtest\" on text outlines, as a host program\n"
         "does, and writes what it paints as PNG, SVG or PDF (by the extension of -o).\n"
         "\n"
         "  PARAMETERS            the command's parameter string, for example\n"
         "                        \"200 100;0 0 0;2;(1 0 0;1 1 0;0 0 1;)v;SlantUp;0.5\"\n"
         "  -o, --output FILE     picture to write (default preview.png, gallery.png)\n"
         "  --text TEXT           UTF-8 text whose outlines are the path (default Envelope)\n"
         "  --font FONT           Pango font description (default \"Sans Bold 72\";\n"
         "                        \"Sans Bold 48\" in the gallery)\n"
         "  --at X,Y              current point, the box's top-left corner; y grows upward\n"
         "                        (default 20 units in from the page's top-left corner)\n"
         "  --page WxH            page size in units of 1/72 inch, one pixel each in PNG\n"
         "                        (default 400x240)\n"
         "  --background COLOUR   white (default), black, none, #rrggbb or R,G,B (0 to 1)\n"
         "  --subdivide LEN       split the path's segments into pieces at most LEN long\n"
         "                        first, so that straight edges bend with the effect\n"
         "  --trace FILE          write every host call the command made, one per line\n"
         "                        ('-' for standard output)\n"
         "  --plugin FILE         plug-in to load (default: the one beside this program)\n"
         "  --gallery             every effect on the same text, labelled, in one picture\n"
         "  --help, --version\n"
         "\n"
         "Exit status: 0 done; 1 the command returned a non-zero result; 2 bad usage;\n"
         "3 the plug-in could not be loaded or has no command \"pathtest\"; 4 the picture\n"
         "or trace could not be written; 5 the command misused the host.\n";
}

bool ParseOptions(int argc, char** argv, CPreviewOptions& options, std::string& error) {
  // Kept apart from options.parameters because an empty argument counts as a parameter string too.
  bool bHaveParameters = false;
  bool bOptionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // A parameter string may begin with a negative width: "-" and a digit
    // or a point is never an option.
    const bool bNumber = arg.size() > 1 && arg[0] == '-' && (std::isdigit((unsigned char)arg[1]) || arg[1] == '.');
    // bNumber lets "-200 100;..." through as a parameter string. A lone "-" is one as well, and so
    // is any argument after "--".
    if (bOptionsEnd || arg.empty() || arg[0] != '-' || arg == "-" || bNumber) {
      if (bHaveParameters) {
        error = "more than one parameter string: '" + arg + "'";
        return false;
      }
      options.parameters = arg;
      bHaveParameters = true;
      continue;
    }
    if (arg == "--") {
      bOptionsEnd = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      options.bHelp = true;
      continue;
    }
    if (arg == "--version") {
      options.bVersion = true;
      continue;
    }
    if (arg == "--gallery") {
      options.bGallery = true;
      continue;
    }
    // The rest take a value, as "--name VALUE" or "--name=VALUE".
    std::string name = arg, value;
    // Only the first = splits, so --text=a=b gives the text "a=b". A short option has no such
    // form: "-o=x.png" is looked up whole and is unknown.
    const size_t equals = arg.find('=');
    if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
    } else {
      static const char* const aTakesValue[] = {"-o", "--output", "--text", "--font", "--at", "--page",
                                                "--background", "--subdivide", "--trace", "--plugin"};
      bool bKnown = false;
      for (const char* known : aTakesValue) bKnown = bKnown || name == known;
      if (!bKnown) {
        error = "unknown option '" + arg + "'";
        return false;
      }
      if (i + 1 >= argc) {
        error = "option '" + arg + "' needs a value";
        return false;
      }
      // The next argument is taken whatever it looks like, which lets --at -5,10 work and makes
      // --text --help set the text to "--help".
      value = argv[++i];
    }
    if (name == "-o" || name == "--output") {
      options.output = value;
    } else if (name == "--text") {
      options.text = value;
    } else if (name == "--font") {
      options.font = value;
    } else if (name == "--at") {
      if (!Pair(value, ',', options.atX, options.atY)) {
        error = "--at wants X,Y, not '" + value + "'";
        return false;
      }
      options.bAt = true;
    } else if (name == "--page") {
      if (!Pair(value, 'x', options.pageWidth, options.pageHeight) || options.pageWidth < 1 ||
          options.pageHeight < 1 || options.pageWidth > 20000 || options.pageHeight > 20000) {
        error = "--page wants WxH from 1x1 to 20000x20000, not '" + value + "'";
        return false;
      }
    } else if (name == "--background") {
      if (!ReadBackground(value, options.background)) {
        error = "--background wants white, black, none, #rrggbb or R,G,B, not '" + value + "'";
        return false;
      }
    } else if (name == "--subdivide") {
      if (!Number(value, options.subdivide) || options.subdivide <= 0) {
        error = "--subdivide wants a length above 0, not '" + value + "'";
        return false;
      }
    } else if (name == "--trace") {
      options.trace = value;
    } else if (name == "--plugin") {
      options.plugin = value;
    } else {
      // Reached only by the --name=VALUE form, such as --help=x, since the other form has been
      // checked against aTakesValue.
      error = "unknown option '" + name + "'";
      return false;
    }
    // Empty stands for "not given" in output, font, plugin and trace, so an empty value is refused
    // rather than silently replaced by the default. An empty --text is allowed.
    if (value.empty() && name != "--text") {
      error = "option '" + name + "' needs a value";
      return false;
    }
  }
  // Help and version need no parameter string, so the checks below are skipped and output and font
  // may stay empty. A bad option anywhere on the line has still failed above.
  if (options.bHelp || options.bVersion) return true;
  if (options.bGallery && bHaveParameters) {
    error = "--gallery takes no parameter string";
    return false;
  }
  if (!options.bGallery && !bHaveParameters) {
    error = "no parameter string";
    return false;
  }
  // Chosen after the loop because --gallery may stand anywhere on the line.
  if (options.output.empty()) options.output = options.bGallery ? "gallery.png" : "preview.png";
  if (options.font.empty()) options.font = options.bGallery ? "Sans Bold 40" : szDefaultFont;
  return true;
}
