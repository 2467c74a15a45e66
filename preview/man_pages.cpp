// pathtest-man-pages OUTDIR STUDIO: writes the manual pages pathtest-preview.1,
// pathtest-studio.1 and pathtest.7 into OUTDIR, from the tables the tools
// use: the preview's options, its grammar text and the effect table; the
// studio's page from what the program STUDIO says to --help.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "pathtest/version.h"
#include "picture/formats.h"
#include "explain/effect_table.h"
#include "explain/messages.h"
#include "preview/options.h"

namespace {

// Text as roff reads it: backslashes and minus signs escaped, no line
// beginning with a control character.
std::string Roff(const std::string& text) {
  // Turns "a-b", a newline and ".x" into "a\-b", a newline and "\&.x": the zero-width \& keeps
  // roff from reading the dot as a request. bLineStart begins true because callers put the result
  // at the start of a line as well as inside one.
  std::string out;
  bool bLineStart = true;
  for (char ch : text) {
    if (bLineStart && (ch == '.' || ch == '\'')) out += "\\&";
    if (ch == '\\') out += "\\e";
    else if (ch == '-') out += "\\-";
    else out += ch;
    bLineStart = ch == '\n';
  }
  return out;
}

// The version is joined to its neighbours as adjacent string literals, so the macro must expand to
// a literal. The empty quoted field is the page's date, left blank.
std::string Header(const std::string& name, int section, const std::string& summary) {
  return ".TH " + name + " " + std::to_string(section) + " \"\" \"pathtest " PATHTEST_PROJECT_VERSION
         "\" \"pathtest\"\n.SH NAME\n" + Roff(name) + " \\- " + Roff(summary) + "\n";
}

// Default stream formatting drops trailing zeros: 2.0 gives "2" and 0.5 gives "0.5".
std::string Number(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// The literals here are roff already, with their minus signs escaped by hand; option names, help
// and exit status text are plain and go through Roff. Passing a literal through it as well would
// escape its backslashes and print the markup.
std::string PreviewPage() {
  std::string page = Header("pathtest-preview", 1, "draw the plug-in's effect on text as " + FormatsText());
  page += ".SH SYNOPSIS\n.B pathtest\\-preview\n[\\fIoptions\\fR] \\fIPARAMETERS\\fR\n.br\n"
          ".B pathtest\\-preview \\-\\-gallery\n[\\fIoptions\\fR]\n";
  page += ".SH DESCRIPTION\nRuns the plug-in command \"pathtest\" on the outlines of a text, as a host program "
          "does, and writes what it paints as " + FormatsText() + ", by the extension of the output's name.\n"
          "\\fIPARAMETERS\\fR is the command's parameter string, one argument: see \\fBpathtest\\fR(7).\n"
          ".PP\nA unit is a pixel of a " + FormatsText(EFormats::scaled) + " at scale 1 and a point (1/72 inch) in " +
          FormatsText(EFormats::unscaled, "and") + ". Without "
          "\\fB\\-\\-page\\fR the page is the drawing with a margin around it.\n";
  page += ".SH OPTIONS\n";
  // .TP makes the next line the tag and what follows the indented body, so the names must stay on
  // a line of their own.
  for (const COptionText& option : OptionTexts()) page += ".TP\n.B " + Roff(option.sNames) + "\n" + Roff(option.sHelp) + "\n";
  page += ".SH EXIT STATUS\n" + Roff(ExitStatusText()) + "\n";
  // Here \e is roff's way to print a backslash: "Summer\ensale" shows as "Summer\nsale", and the
  // one at the line's end shows as a shell continuation. .nf keeps the line breaks until .fi.
  page += ".SH EXAMPLES\n.nf\npathtest\\-preview \\-o sale.png \\-\\-scale 3 \\-\\-text $'Summer\\ensale' \\-\\-align center \\e\n"
          "    '300 160;0 0 0;2;(1 0 0;1 1 0;)v;ChevronUp;0.6 0.5'\npathtest\\-preview \\-\\-gallery \\-o gallery.svg\n"
          "pathtest\\-preview \\-\\-list\\-effects\n.fi\n";
  return page + ".SH SEE ALSO\n\\fBpathtest\\fR(7), \\fBpathtest\\-studio\\fR(1)\n";
}

// The studio's --help: a usage line, paragraphs, and option lines that begin
// with two blanks and a '-', their text continued on lines indented further.
std::string StudioPage(const std::string& help) {
  // Goes through the help line by line. A non-empty option means that an entry is open and still
  // collects text; each other kind of line closes it through flush, except the usage line, which
  // is just stored.
  std::string page = Header("pathtest-studio", 1, "a local web page to design the plug-in's effect");
  std::istringstream in(help);
  std::string line, description, options, option, text;
  // Does nothing while no option is open, so it can be called at each boundary without a test.
  auto flush = [&] {
    if (!option.empty()) options += ".TP\n.B " + Roff(option) + "\n" + Roff(text) + "\n";
    option.clear();
    text.clear();
  };
  std::string usage;
  while (std::getline(in, line)) {
    if (line.rfind("usage: ", 0) == 0) {
      usage = line.substr(7);
    } else if (line.rfind("  -", 0) == 0) {
      flush();
      // Two blanks in a row part the names from their text: "  --port N  the port" has its gap at
      // 10, which gives the option "--port N" and the text "the port". Without a gap the whole
      // rest is the option, and its text comes from the lines below.
      const size_t gap = line.find("  ", 2);
      option = line.substr(2, gap == std::string::npos ? std::string::npos : gap - 2);
      if (gap != std::string::npos) text = line.substr(line.find_first_not_of(' ', gap));
    } else if (!option.empty() && line.rfind("   ", 0) == 0) {
      // Continuation lines lose their indent and are joined by one blank, since roff fills the
      // lines anew. The test needs an open option, so indented lines elsewhere count as
      // description.
      text += " " + line.substr(line.find_first_not_of(' '));
    } else if (!line.empty()) {
      flush();
      description += Roff(line) + "\n";
    } else {
      flush();
      if (!description.empty() && description.compare(description.size() - 4, 4, ".PP\n") != 0)
        description += ".PP\n";
    }
  }
  // The last option has no line after it to close it, so it is written here.
  flush();
  // Blank lines before the options or at the end leave paragraph marks with nothing under them;
  // they are taken off before the next heading.
  while (description.size() >= 4 && description.compare(description.size() - 4, 4, ".PP\n") == 0)
    description.resize(description.size() - 4);
  page += ".SH SYNOPSIS\n" + Roff(usage) + "\n.SH DESCRIPTION\n" + description;
  page += ".SH OPTIONS\n" + options;
  return page + ".SH SEE ALSO\n\\fBpathtest\\fR(7), \\fBpathtest\\-preview\\fR(1)\n";
}

std::string ReferencePage() {
  std::string page = Header("pathtest", 7, "the parameter string of the plug-in command and its effects");
  const std::string shape = ShapeLine();
  // Drops the label up to and including the first ": ". The rest has to end in a newline, because
  // .fi is a request only at the start of a line; the same holds for the grammar text before the
  // next .SH.
  page += ".SH SYNOPSIS\n.nf\n" + Roff(shape.substr(shape.find(": ") + 2)) + ".fi\n.SH DESCRIPTION\nThe plug-in's one command, \"pathtest\", fits "
          "the host's current path (usually the outlines of a text) into a box that hangs down from the current "
          "point, bends it through an envelope effect, fills it with one colour or a gradient and optionally "
          "strokes its outline. Its one operand is the parameter string.\n.PP\n" + Roff(GrammarText());
  page += ".SH EFFECTS\nThe name is matched exactly; any other name keeps the shape, as the empty one does. "
          "Each effect reads its numbers from the item after its name, separated by blanks; the ranges are "
          "where the shapes make sense, and the command takes any number.\n";
  for (const CEffectInfo& effect : EffectTable()) {
    // An empty tag line would leave .B without text, so the nameless effect is given a description
    // in place of its name.
    page += ".TP\n.B " + (effect.sName.empty() ? std::string("(the empty name)") : Roff(effect.sName)) + "\n" +
            Roff(effect.sSummary) + ".\n";
    for (const CEffectParameter& p : effect.aParameters)
      page += ".br\n\\fI" + Roff(p.sName) + "\\fR: " + Roff(p.sMeaning) + ", " + Number(p.dMin) + " to " +
              Number(p.dMax) + "; " + (p.bOptional ? "left out, " + Number(p.dOmitted) : std::string("required")) +
              "; for example " + Number(p.dDefault) + ".\n";
  }
  page += ".PP\n" + Roff(OmittedParametersText()) + "\n";
  page += ".SH EXAMPLES\n.TP\n.B 200 100;0 0 0;2;(1 0 0;1 1 0;0 0 1;)v;SlantUp;0.5\n"
          "A box of 200 by 100, a black outline of width 2, a vertical gradient from red through yellow to blue, "
          "sheared to rise to the right with every column keeping half the height.\n"
          ".TP\n.B 120 40;;(0.2 0.4 0.8;);FadeUp;0.3\nNo outline, one colour, the rows narrowing upward.\n"
          ".TP\n.B 100 50;;();\nThe shortest string: no outline, no fill, the path only moved into the box.\n";
  return page + ".SH SEE ALSO\n\\fBpathtest\\-preview\\fR(1), \\fBpathtest\\-studio\\fR(1)\n";
}

bool Write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  // Closing first flushes the buffer, so a write that fails only then, as on a full disk, still
  // shows in the stream's state.
  if (out) return true;
  std::cerr << "pathtest-man-pages: cannot write " << path << "\n";
  return false;
}

std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    // A program that ends with an error loses what it printed, so an empty string stands for each
    // kind of failure and the caller has one thing to test.
    if (pclose(pipe) != 0) text.clear();
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: pathtest-man-pages OUTDIR STUDIO\n";
    return 2;
  }
  const std::string dir = argv[1];
  // Asked before the first page is written, so a studio that cannot answer leaves OUTDIR
  // untouched.
  const std::string studio = Output("'" + std::string(argv[2]) + "' --help");
  if (studio.empty()) {
    std::cerr << "pathtest-man-pages: " << argv[2] << " --help said nothing\n";
    return 1;
  }
  // The chain stops at the first page that cannot be written; pages before it stay in place.
  return Write(dir + "/pathtest-preview.1", PreviewPage()) && Write(dir + "/pathtest-studio.1", StudioPage(studio)) &&
                 Write(dir + "/pathtest.7", ReferencePage())
             ? 0
             : 1;
}
