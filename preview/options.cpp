/*
 * Turns the command line into a CPreviewOptions and produces the texts that describe it. One
 * table, aOptions, drives both sides: ParseOptions looks each argument up there and sets a flag or
 * calls the row's function, while OptionTexts lists the same rows for the help and the manual
 * page. Parsing goes through the arguments first, then refuses combinations that do not fit, and
 * fills in the defaults for output and font last, since an empty string means "not given" until
 * then. Each failure returns false with a message in error.
 */
#include "preview/options.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "hosts/subdivide.h"
#include "artwork/artwork.h"
#include "explain/effect_table.h"
#include "explain/messages.h"
#include "picture/formats.h"
#include "picture/page_limits.h"

namespace {

// A whole argument as a finite number.
bool Number(const std::string& text, double& value) {
  // Without this test an empty text would pass as 0, because strtod then stops at once on the
  // terminating null.
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // Trailing characters such as the "x" of "3x" fail the first test. "inf", "nan" and an
  // overflowing "1e999" are read to the end but fail the second. value has been overwritten by
  // then, so callers must not use it after false.
  return *end == '\0' && std::isfinite(value);
}

// "A<sep>B" as two finite numbers.
bool Pair(const std::string& text, char sep, double& a, double& b) {
  // Splits at the first separator: "300x160" with 'x' gives 300 and 160. A second separator stays
  // in the right half, where Number refuses it. a may already be changed when b turns out bad.
  const size_t at = text.find(sep);
  return at != std::string::npos && Number(text.substr(0, at), a) && Number(text.substr(at + 1), b);
}

// Prints the shortest usual form, such as "2" and not "2.000000", for use inside help sentences.
std::string NumberText(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}


// The result is false in each case, so that a caller can store the message and fail in one return.
bool Reject(std::string& error, const std::string& why) {
  error = why;
  return false;
}

// --scale and --dpi say the same thing in two ways: one of them.
bool SetScale(CPreviewOptions& options, const char* szOption, std::string& error) {
  // Compares the characters, not the pointers, since equal literals need not share an address.
  // Giving the same option twice is allowed and the last value stands; "--scale 2 --dpi 144" is
  // refused.
  if (options.szScaleOption && std::string(options.szScaleOption) != szOption)
    return Reject(error, std::string("give ") + options.szScaleOption + " or " + szOption + ", not both");
  // Just the pointer is kept, and main reads it after parsing, so callers must pass a string
  // literal or something that lives as long.
  options.szScaleOption = szOption;
  return true;
}

// One option: its names, the name of its value (none for a flag), what it
// does, what it is when not given (in double quotes where it is a value the
// option takes), and the flag it sets or how its value goes into the options.
struct COption {
  // In each row exactly one of pFlag and Apply is set. A row with szValue needs Apply, because
  // ParseOptions calls it there without a test; a row without a value may use either.
  const char* szShort;  // "-o", or null
  const char* szLong;
  const char* szValue;  // "FILE", or null for a flag
  // Put together while the table is initialized, before the options are parsed, so the functions
  // called for it must not rely on globals of other files that are themselves set up at run time.
  std::string sHelp;
  // A function, so the text is made when the help or the manual page asks for it and not with the
  // table.
  std::string (*Default)();  // null: no default to tell
  bool CPreviewOptions::*pFlag;
  // Gets an empty value when the row is a flag. It must fill error whenever it returns false,
  // since the caller passes the failure straight on.
  bool (*Apply)(CPreviewOptions& options, const std::string& value, std::string& error);
};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// --flatness, --subdivide and --no-subdivide each say how the path is split:
// one of them.
bool SetSubdivision(CPreviewOptions& options, const char* szOption, const CSubdivision& how, std::string& error) {
  // Works as SetScale does: "--flatness 1 --flatness 2" keeps 2, while "--flatness 1 --subdivide
  // 5" is refused whichever comes first.
  if (options.szSubdivisionOption && std::string(options.szSubdivisionOption) != szOption)
    return Reject(error, std::string("give ") + options.szSubdivisionOption + " or " + szOption + ", not both");
  options.szSubdivisionOption = szOption;
  options.subdivision = how;
  return true;
}

// Rows follow the field order of COption, and their order here is the order in the help and on the
// manual page. A new option needs a row here, and a check at the end of ParseOptions if it clashes
// with others.
const COption aOptions[] = {
    {"-o", "--output", "FILE",
     "picture to write, " + FormatsText(EFormats::all, "or", true) + " by its extension, or /dev/null for none",
     [] { return Quoted(szDefaultOutput) + "; " + Quoted(szGalleryOutput) + " with --gallery"; },
     nullptr, [](CPreviewOptions& o, const std::string& v, std::string& e) {
       // An empty name has to be refused, because ParseOptions takes an empty output for "not
       // given" and would quietly put the default in its place.
       if (v.empty())
         return Reject(e, "-o '': name a " + FormatsText(EFormats::all, "or", true) + " file, or " + szNoOutput);
       o.output = v;
       // The flag is what main goes by: with it set, the name is neither tested for a format nor
       // written to.
       if (v == szNoOutput) o.bNoOutput = true;
       return true;
     }},
    {nullptr, "--no-output", nullptr, "write no picture, as -o /dev/null does", nullptr,
     &CPreviewOptions::bNoOutput, nullptr},
    {nullptr, "--text", "TEXT", "UTF-8 text whose outlines are the path; a newline starts a line",
     [] { return Quoted(CPreviewOptions().text); },
     nullptr, [](CPreviewOptions& o, const std::string& v, std::string&) {
       o.text = v;
       // text has a default of its own, so its content cannot tell whether the option was given;
       // the check against --svg-in needs to know.
       o.bText = true;
       return true;
     }},
    {nullptr, "--svg-in", "FILE",
     "bend the shapes of an SVG file ('-' for standard input) in place of text, all in one run, each "
     "keeping its own paint when the string has no fill colours; the page is the box and the margin "
     "around it unless --page says; a file that is not well-formed XML, declares a DTD of its own or passes "
     "the reader's limits (" + ArtworkLimitText() + ") is refused with exit status 3",
     [] { return std::string("none: the text's outlines"); },
     nullptr, [](CPreviewOptions& o, const std::string& v, std::string& e) {
       // Elsewhere an empty svgIn means that text is drawn, so an empty name would silently switch
       // the artwork off.
       if (v.empty()) return Reject(e, "--svg-in '': name an SVG file, or '-' for standard input");
       o.svgIn = v;
       return true;
     }},
    {nullptr, "--keep-aspect", nullptr,
     "with --svg-in, the box's height is set from the artwork's proportions for the string's width", nullptr,
     &CPreviewOptions::bKeepAspect, nullptr},
    {nullptr, "--in-place", nullptr,
     "with --svg-in and SVG output, bend the artwork where it stands: the box is the shapes' bounds and the "
     "picture is in the file's own user space, each shape in its own paint (for editors that write the shapes back)",
     nullptr, &CPreviewOptions::bInPlace, nullptr},
    {nullptr, "--align", "SIDE", "left, center or right: how the lines of a text of several lines stand",
     [] { return Quoted("left"); },
     nullptr, [](CPreviewOptions& o, const std::string& v, std::string& e) {
       if (v == "left") o.align = ETextAlign::left;
       else if (v == "center" || v == "centre") o.align = ETextAlign::center;
       else if (v == "right") o.align = ETextAlign::right;
       else return Reject(e, "--align wants left, center or right, not '" + v + "'");
       // Needed for the same reason as bText: align holds a valid side even when the option is
       // absent.
       o.bAlign = true;
       return true;
     }},
    {nullptr, "--font", "FONT", "Pango font description: family, style and size",
     [] { return Quoted(szDefaultFont) + "; " + Quoted(szGalleryFont) + " with --gallery"; },
     nullptr, [](CPreviewOptions& o, const std::string& v, std::string& e) {
       // Also catches the empty value, for which the search finds nothing either. An empty font
       // would later be replaced by the default as if none had been named.
       if (v.find_first_not_of(" \t") == std::string::npos)
         return Reject(e, "--font '" + v + "' names no font; give one such as \"" + szDefaultFont + "\"");
       o.font = v;
       return true;
     }},
    {nullptr, "--at", "X,Y",
     "the current point, the box's top-left corner, in units from the page's bottom-left corner; y grows "
     "upward. Without --page the page reaches from (0,0) to the drawing and a margin of " +
         NumberText(dPageMargin) + " past it",
     [] {
       return "the point that puts the drawing " + NumberText(dPageMargin) +
              " units in from the top-left corner of the page";
     },
     nullptr, [](CPreviewOptions& o, const std::string& v, std::string& e) {
       // Negative coordinates are accepted. The values go straight into the options, which does no
       // harm on failure because the whole parse fails with it.
       if (!Pair(v, ',', o.atX, o.atY)) return Reject(e, "--at wants X,Y, not '" + v + "'");
       o.bAt = true;
       return true;
     }},
    {nullptr, "--page", "WxH",
     "page size in units: points (1/72 inch) in " + FormatsText(EFormats::unscaled, "and") + ", pixels in " +
         FormatsText(EFormats::scaled) + " at --scale 1; " + PageLimitText() +
         " (exit status 2 past it). A drawing that reaches past a given page is cut there, with a warning "
         "that says by how much",
     [] {
       return "the drawing, the box and all that the command paints, with a margin of " + NumberText(dPageMargin) +
              " units on every side";
     },
     nullptr, [](CPreviewOptions& o, const std::string& v, std::string& e) {
       // The sizes are compared only if both numbers were read, thanks to the order of the tests.
       // "300x160" passes and "0.5x100" does not.
       if (!Pair(v, 'x', o.pageWidth, o.pageHeight) || o.pageWidth < 1 || o.pageHeight < 1)
         return Reject(e, "--page wants WxH, each at least 1, not '" + v + "'");
       if (!PageWithinLimits(o.pageWidth, o.pageHeight))
         return Reject(e, "--page " + v + " is past the page limit: " + PageLimitText());
       o.bPage = true;
       return true;
     }},
    {nullptr, "--scale", "S",
     FormatsText(EFormats::scaled) + " pixels per unit, for a sharp picture on a high-resolution screen or in print; " +
         FormatsText(EFormats::unscaled, "and") + " keep their units",
     [] { return Quoted("1"); },
     nullptr, [](CPreviewOptions& o, const std::string& v, std::string& e) {
       if (!Number(v, o.scale) || o.scale <= 0) return Reject(e, "--scale wants a number above 0, not '" + v + "'");
       return SetScale(o, "--scale", e);
     }},
    {nullptr, "--dpi", "D",
     "the " + FormatsText(EFormats::scaled) + "'s resolution in dots per inch, the scale D/" + NumberText(dUnitDpi) + " (" + NumberText(dUnitDpi) +
         " is --scale 1)",
     nullptr, nullptr, [](CPreviewOptions& o, const std::string& v, std::string& e) {
       // The resolution is held in scale for a moment, so that the test and the message concern
       // the number the user typed; the division below turns it into a scale. Twice dUnitDpi gives
       // 2.
       if (!Number(v, o.scale) || o.scale <= 0) return Reject(e, "--dpi wants a number above 0, not '" + v + "'");
       o.scale /= dUnitDpi;
       return SetScale(o, "--dpi", e);
     }},
    {nullptr, "--background", "COLOUR", "white, black, none, #rrggbb, #rgb or R,G,B with channels from 0 to 1",
     [] { return Quoted("white"); },
     nullptr, [](CPreviewOptions& o, const std::string& v, std::string& e) {
       if (!ReadBackground(v, o.background))
         return Reject(e, "--background wants white, black, none, #rrggbb, #rgb or R,G,B, not '" + v + "'");
       return true;
     }},
    {nullptr, "--flatness", "T",
     "split each of the path's segments, before the command bends it, where the effect takes it further than T "
     "units from the straight or curved piece the command draws, so that straight edges follow the bend; a "
     "segment is split into at most " + std::to_string(nMaxPiecesPerSegment) +
         " pieces, and a warning says how far they stray where it needs more",
     [] { return Quoted(NumberText(dDefaultFlatness)); },
     nullptr, [](CPreviewOptions& o, const std::string& v, std::string& e) {
       // Read into a local first, so options.subdivision changes only once the number is good and
       // no rival option was given.
       double flatness = 0;
       if (!Number(v, flatness) || flatness <= 0) return Reject(e, "--flatness wants a distance above 0, not '" + v + "'");
       return SetSubdivision(o, "--flatness", {ESubdivision::adaptive, flatness}, e);
     }},
    {nullptr, "--subdivide", "LEN",
     "split the path's segments into pieces at most LEN long instead, whatever the effect; a segment is split into "
     "at most " + std::to_string(nMaxPiecesPerSegment) +
         " pieces, longer ones where it needs more, and a warning names the longest",
     nullptr, nullptr, [](CPreviewOptions& o, const std::string& v, std::string& e) {
       double length = 0;
       if (!Number(v, length) || length <= 0) return Reject(e, "--subdivide wants a length above 0, not '" + v + "'");
       // The number stored beside the mode is a length here and a distance for --flatness; the
       // mode says how to read it.
       return SetSubdivision(o, "--subdivide", {ESubdivision::uniform, length}, e);
     }},
    {nullptr, "--no-subdivide", nullptr,
     "hand the command the path as it is, unsplit: the effect then bends only the segments' ends, and straight "
     "edges stay straight",
     nullptr, nullptr, [](CPreviewOptions& o, const std::string&, std::string& e) {
       // A flag that goes through Apply instead of pFlag, because it has to clash with --flatness
       // and --subdivide and not merely set a bool.
       return SetSubdivision(o, "--no-subdivide", {ESubdivision::none, 0}, e);
     }},
    {nullptr, "--merge-outlines", nullptr,
     "hand the command the union of the text's contours instead of each glyph's own, so that an outline "
     "shows no strokes inside the letters where the glyphs of joined scripts (Arabic, Devanagari) overlap. "
     "It costs the curves: they become short straight segments, which the effect bends at their ends, and "
     "the path grows to many more elements",
     nullptr, &CPreviewOptions::bMergeOutlines, nullptr},
    {nullptr, "--trace", "FILE", "write every host call the command made, one per line ('-' for standard output)",
     [] { return std::string("none"); },
     nullptr, [](CPreviewOptions& o, const std::string& v, std::string& e) {
       // main takes an empty trace for "none wanted", so an empty name would drop the trace
       // without a word.
       if (v.empty()) return Reject(e, "--trace '': name a file, or '-' for standard output");
       o.trace = v;
       return true;
     }},
    {nullptr, "--plugin", "FILE", "plug-in to load",
     [] { return std::string("libpathtest.so beside this program, or the installed one"); },
     nullptr, [](CPreviewOptions& o, const std::string& v, std::string& e) {
       // An empty plugin makes main fall back on DefaultPluginPath, which is not what someone who
       // gave the option expects.
       if (v.empty()) return Reject(e, "--plugin '': name the plug-in's file");
       o.plugin = v;
       return true;
     }},
    {nullptr, "--gallery", nullptr, "every effect on the same text, labelled, on a page of its own", nullptr,
     &CPreviewOptions::bGallery, nullptr},
    {nullptr, "--list-effects", nullptr, "the effects, their parameters with their defaults, and what each does",
     nullptr, &CPreviewOptions::bListEffects, nullptr},
    {nullptr, "--list-fonts", nullptr, "the installed font families", nullptr, &CPreviewOptions::bListFonts,
     nullptr},
    {"-h", "--help", nullptr, "this text and the grammar of the parameter string", nullptr,
     &CPreviewOptions::bHelp, nullptr},
    {nullptr, "--version", nullptr, "the program's version", nullptr, &CPreviewOptions::bVersion, nullptr},
};

const COption* FindOption(const std::string& name) {
  // Names must match in full: there are no abbreviations, and "--out" is unknown. The pointer
  // returned leads into the static table, so it stays valid.
  for (const COption& option : aOptions)
    if ((option.szShort && name == option.szShort) || name == option.szLong) return &option;
  return nullptr;
}

// Words of text after a first line of room first, the rest indented by indent,
// no line past nWidth columns.
std::string Wrapped(const std::string& text, size_t first, size_t indent) {
  // Reading word by word turns each run of white space, newlines included, into one blank or a
  // line break. column counts what stands on the current line, starting from what the caller has
  // already written there.
  constexpr size_t nWidth = 79;
  std::istringstream words(text);
  std::string out, word;
  size_t column = first;
  bool bLineStart = true;
  while (words >> word) {
    // The 1 is the blank before the word. At column 70 a word of 8 letters ends at 79 and stays;
    // one of 9 would reach 80 and moves down. The first word on a line is exempt, so one too long
    // for the room is written whole and does not cause endless empty lines.
    if (!bLineStart && column + 1 + word.size() > nWidth) {
      out += "\n" + std::string(indent, ' ');
      column = indent;
      bLineStart = true;
    }
    if (!bLineStart) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    bLineStart = false;
  }
  return out + "\n";
}

}  // namespace


// Comes without a newline, since main and HelpText each put their own after it.
std::string UsageLine() {
  return "usage: pathtest-preview [options] PARAMETERS   or   pathtest-preview --gallery [options]";
}

std::vector<COptionText> OptionTexts() {
  std::vector<COptionText> texts;
  for (const COption& option : aOptions) {
    // Gives "-o, --output FILE" for a row with a short name and a value, and "--gallery" for a
    // plain flag.
    std::string names = (option.szShort ? std::string(option.szShort) + ", " : "") + option.szLong;
    if (option.szValue) names += std::string(" ") + option.szValue;
    // The default is added to the help here, so a row's sHelp should not state it too. Rows with a
    // null Default get nothing added.
    texts.push_back({names, option.sHelp + (option.Default ? " (default " + option.Default() + ")" : "")});
  }
  return texts;
}

std::string ExitStatusText() {
  // The numbers are typed out, not taken from the constants main returns, so a change to
  // preview/exit_codes.h has to be repeated here by hand. The help and the manual page both show
  // this text.
  return "Exit status: 0 done; 1 the command returned a non-zero result; 2 bad usage; 3 the plug-in could not be "
         "loaded or has no command \"pathtest\", or the SVG file could not be read or was refused; 4 the picture or "
         "trace could not be written; 5 the command "
         "misused the host.";
}

std::string HelpText() {
  // The PARAMETERS lines below are padded to this column by hand and must be changed along with
  // it.
  constexpr size_t nNameColumn = 24;
  std::string text = UsageLine() +
                     "\n\n"
                     "Runs the plug-in command \"pathtest\" on text outlines, or on the shapes of an\n"
                     "SVG file, as a host program does, and writes what it paints as " + FormatsText() + "\n"
                     "(by the extension of -o).\n"
                     "\n"
                     "  PARAMETERS            the command's parameter string (one argument; it may\n"
                     "                        start with a negative number), for example\n"
                     "                        \"200 100;0 0 0;2;(1 0 0;1 1 0;0 0 1;)v;SlantUp;0.5\"\n";
  for (const COptionText& option : OptionTexts()) {
    std::string names = "  " + option.sNames;
    // Keeps at least two blanks between names and help. Names of up to 22 columns, indent
    // included, share the line: "  -o, --output FILE" has 19 and gets 5 blanks. Longer ones push
    // the help to a new line that starts at the same column.
    names += names.size() + 2 > nNameColumn ? "\n" + std::string(nNameColumn, ' ')
                                              : std::string(nNameColumn - names.size(), ' ');
    // In both cases the help begins at nNameColumn, so that is the room already used on its first
    // line as well as the indent of the others.
    text += names + Wrapped(option.sHelp, nNameColumn, nNameColumn);
  }
  return text + "\n" + Wrapped(ExitStatusText(), 0, 0) + "\n" + Wrapped(GrammarText(), 0, 0);
}

bool ParseOptions(int argc, char** argv, CPreviewOptions& options, std::string& error) {
  // A flag of its own, because an empty string is a valid parameter string and so
  // options.parameters cannot tell whether one was given.
  bool bHaveParameters = false;
  bool bOptionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A parameter string may begin with a negative width: "-" and a digit
    // or a point is never an option.
    const bool bNumber = arg.size() > 1 && arg[0] == '-' && (std::isdigit((unsigned char)arg[1]) || arg[1] == '.');
    // What counts as the parameter string: anything after "--", an empty argument, one without a
    // leading '-', a lone "-", and a number such as "-200 100;..." or "-.5 1". This has to come
    // before the table is searched, or those strings would be reported as unknown options.
    if (bOptionsEnd || arg.empty() || arg[0] != '-' || arg == "-" || bNumber) {
      if (bHaveParameters) return Reject(error, "more than one parameter string: '" + arg + "'");
      options.parameters = arg;
      bHaveParameters = true;
      continue;
    }
    if (arg == "--") {
      bOptionsEnd = true;
      continue;
    }
    // "--name=VALUE" or "--name VALUE"; a flag takes none.
    const size_t equals = arg.compare(0, 2, "--") == 0 ? arg.find('=') : std::string::npos;
    // With no '=' equals is npos and substr returns the whole argument. "--scale=3" gives the name
    // "--scale"; just the first '=' counts, so a value may contain others. Short options are not
    // split, so "-o=x.png" is looked up as it stands and is unknown.
    const std::string name = arg.substr(0, equals);
    const COption* option = FindOption(name);
    if (!option) return Reject(error, "unknown option '" + name + "'");
    if (!option->szValue) {
      // "--gallery=yes" ends here instead of being taken for a plain --gallery.
      if (equals != std::string::npos) return Reject(error, "option '" + name + "' takes no value");
      if (option->pFlag)
        options.*option->pFlag = true;
      else if (!option->Apply(options, "", error))
        return false;
      continue;
    }
    std::string value;
    if (equals != std::string::npos) {
      // "--text=" yields an empty value, which differs from a missing one; whether that will do is
      // up to the option's Apply.
      value = arg.substr(equals + 1);
    } else if (i + 1 < argc) {
      // The next argument is taken whatever it looks like, so "--at -5,10" and "--svg-in -" work.
      // Advancing i keeps the loop from reading it again as an option.
      value = argv[++i];
    } else {
      return Reject(error, "option '" + name + "' needs a value");
    }
    if (!option->Apply(options, value, error)) return false;
  }
  // These need no parameter string, and the rules below do not concern them. Output and font stay
  // without their defaults, which main does not use on these paths. A mistake elsewhere on the
  // command line has already been reported by the loop.
  if (options.bHelp || options.bVersion || options.bListEffects || options.bListFonts) return true;
  // The combinations are judged after the loop, so the order in which the options were given does
  // not matter.
  if (options.bGallery) {
    if (bHaveParameters) return Reject(error, "--gallery takes no parameter string");
    if (options.bPage) return Reject(error, "--page does not apply to --gallery, which sizes its page to its cells");
    if (options.bAt) return Reject(error, "--at does not apply to --gallery, where every cell has its own point");
    if (!options.svgIn.empty()) return Reject(error, "--svg-in does not apply to --gallery, which bends text");
  } else if (!bHaveParameters) {
    return Reject(error, "no parameter string");
  }
  // The first clash in the list is the one reported. An empty font stands for "not given" in it,
  // so this must run before the default font is filled in below.
  if (!options.svgIn.empty()) {
    // The artwork's shapes take the place of the text and all that lays it out.
    for (const auto& [bGiven, szOption] : {std::pair{options.bText, "--text"}, {!options.font.empty(), "--font"},
                                           {options.bAlign, "--align"}, {options.bMergeOutlines, "--merge-outlines"}})
      if (bGiven) return Reject(error, std::string(szOption) + " does not apply to --svg-in, which bends the file's shapes, not text");
  }
  // Both modes are about the artwork's own size or place, which a text does not have.
  if (options.bKeepAspect && options.svgIn.empty()) return Reject(error, "--keep-aspect applies only with --svg-in");
  if (options.bInPlace && options.svgIn.empty()) return Reject(error, "--in-place applies only with --svg-in");
  // Last of all, since the checks above depend on what was really given. --no-output gets a name
  // here too, but main then never writes to it.
  if (options.output.empty()) options.output = options.bGallery ? szGalleryOutput : szDefaultOutput;
  if (options.font.empty()) options.font = options.bGallery ? szGalleryFont : szDefaultFont;
  return true;
}

std::string EffectListText() {
  // Two passes: the first collects the cells and the widest of each column, the second pads them.
  // The vectors grow together, one entry per effect in the table's order, so index i means the
  // same effect in each of them and in EffectTable().
  std::vector<std::string> names, parameters, examples;
  size_t nNameWidth = 0, nParameterWidth = 0, nExampleWidth = 0;
  for (const CEffectInfo& effect : EffectTable()) {
    // Shown as two quotes, which is also how the empty name would be typed in a shell; a blank
    // cell would look like a missing one.
    names.push_back(effect.sName.empty() ? "''" : effect.sName);
    std::string list;
    for (const CEffectParameter& p : effect.aParameters)
      list += (list.empty() ? "" : " ") + (p.bOptional ? "[" + p.sName + "]" : p.sName);
    // Optional parameters stand in brackets, as in "a [b]" for one required and one optional. A
    // lone "-" marks an effect that takes no numbers.
    parameters.push_back(list.empty() ? "-" : list);
    examples.push_back(effect.aParameters.empty() ? "" : "e.g. " + DefaultNumbers(effect));
    nNameWidth = std::max(nNameWidth, names.back().size());
    nParameterWidth = std::max(nParameterWidth, parameters.back().size());
    nExampleWidth = std::max(nExampleWidth, examples.back().size());
  }
  std::string text;
  // Each cell is filled up to its column's width plus 2, so the widest still has two blanks behind
  // it and the count of blanks cannot go below zero. The summary comes last and needs no padding.
  for (size_t i = 0; i < names.size(); ++i)
    text += names[i] + std::string(nNameWidth + 2 - names[i].size(), ' ') + parameters[i] +
            std::string(nParameterWidth + 2 - parameters[i].size(), ' ') + examples[i] +
            std::string(nExampleWidth + 2 - examples[i].size(), ' ') + EffectTable()[i].sSummary + "\n";
  return text + "\n" + Wrapped(OmittedParametersText() + " The numbers after e.g. are values to start from.", 0, 0);
}
